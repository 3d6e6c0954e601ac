#include "platform/thread_name.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "platform/event.h"

namespace rwdemo {
namespace {

std::string NameOf(TThreadID AThreadID) {
  std::ifstream comm("/proc/self/task/" + std::to_string(AThreadID) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// Runs AAction on a fresh thread that stays alive until its name was read.
std::string NameAfter(const std::function<void(TThreadID)>& AAction) {
  std::promise<TThreadID> id;
  TEvent done;
  std::thread thread([&] {
    id.set_value(GetCurrentThreadId());
    done.WaitFor();
  });
  const TThreadID threadId = id.get_future().get();
  AAction(threadId);
  std::string name = NameOf(threadId);
  done.SetEvent();
  thread.join();
  return name;
}

TEST(ThreadNameTest, NamesTheCallingThread) {
  std::string seen;
  std::thread thread([&] {
    NameThreadForDebugging("Reader#9", GetCurrentThreadId());
    seen = NameOf(GetCurrentThreadId());
  });
  thread.join();
  EXPECT_EQ(seen, "Reader#9");
}

TEST(ThreadNameTest, NamesAnotherThreadOfTheProcess) {
  EXPECT_EQ(NameAfter([](TThreadID AId) { NameThreadForDebugging("Writer", AId); }), "Writer");
}

TEST(ThreadNameTest, CutsLongNamesToTheKernelsLimit) {
  EXPECT_EQ(
      NameAfter([](TThreadID AId) { NameThreadForDebugging("AVeryLongThreadNameIndeed", AId); }),
      "AVeryLongThread");
}

TEST(ThreadNameTest, UnknownThreadIsIgnored) {
  NameThreadForDebugging("Nobody", -1);  // must neither throw nor crash
}

}  // namespace
}  // namespace rwdemo
