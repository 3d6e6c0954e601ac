/*
 * Checks naming by setting a name on a live thread and reading it back through the system, both
 * from inside the thread and from another one.
 */
#include "platform/thread_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <thread>

#include "platform/event.h"
#include "tests/thread_name_reader.h"

namespace rwdemo {
namespace {

using test::ReadThreadName;

// Runs AAction on a fresh thread that stays alive until its name was read.
std::string NameAfter(const std::function<void(TThreadID)>& AAction) {
  std::promise<TThreadID> id;
  TEvent done;
  std::thread thread([&] {
    id.set_value(GetCurrentThreadId());
    done.WaitFor();
  });
  // Blocks until the new thread has published its id, so the action cannot run too early.
  const TThreadID threadId = id.get_future().get();
  AAction(threadId);
  std::string name = ReadThreadName(threadId);
  // Only now may the thread end: once it has, its id no longer leads to its name.
  done.SetEvent();
  thread.join();
  return name;
}

TEST(ThreadNameTest, NamesTheCallingThread) {
  std::string seen;
  std::thread thread([&] {
    NameThreadForDebugging("Reader#9", GetCurrentThreadId());
    seen = ReadThreadName(GetCurrentThreadId());
  });
  // The join also makes the write to seen visible here.
  thread.join();
  EXPECT_EQ(seen, "Reader#9");
}

TEST(ThreadNameTest, NamesAnotherThreadOfTheProcess) {
  EXPECT_EQ(NameAfter([](TThreadID AId) { NameThreadForDebugging("Writer", AId); }), "Writer");
}

TEST(ThreadNameTest, CutsLongNamesToFifteenBytes) {
  EXPECT_EQ(
      NameAfter([](TThreadID AId) { NameThreadForDebugging("AVeryLongThreadNameIndeed", AId); }),
      "AVeryLongThread");
}

TEST(ThreadNameTest, UnknownThreadIsIgnored) {
  NameThreadForDebugging("Nobody", -1);  // must neither throw nor crash
}

}  // namespace
}  // namespace rwdemo
