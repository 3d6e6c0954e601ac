// Windows: a thread's name renames nothing else, so the main thread is named
// like any other, debugger or not.
#include <gtest/gtest.h>

#include "platform/thread_name.h"
#include "tests/thread_name_reader.h"

namespace rwdemo {
namespace {

TEST(MainThreadNameTest, NamesTheMainThread) {
  NameThreadForDebugging("Main", GetCurrentThreadId());
  EXPECT_EQ(test::ReadThreadName(GetCurrentThreadId()), "Main");
}

}  // namespace
}  // namespace rwdemo
