#include "platform/thread_name.h"

#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <future>
#include <ostream>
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

// The main thread's name is the process's name: it may change only while a
// debugger is attached. Checked in a child process, whose main thread this
// test can name and whose tracer it can be.
struct TMainThreadCase {
  const char* Name;
  bool Traced;
};

void PrintTo(const TMainThreadCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class MainThreadNameTest : public testing::TestWithParam<TMainThreadCase> {};

// The child's main thread name, before and after it asked for "Main".
struct TNamesSeen {
  std::string Before;
  std::string After;
};

std::string ReadLine(int AFd) {
  std::array<char, 64> buffer{};
  std::string text;
  ssize_t got = 0;
  while ((got = ::read(AFd, buffer.data(), buffer.size())) > 0) {
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return text;
}

TEST_P(MainThreadNameTest, NamesTheMainThreadOnlyUnderADebugger) {
  std::array<int, 2> go{};
  std::array<int, 2> report{};
  ASSERT_EQ(::pipe(go.data()), 0);
  ASSERT_EQ(::pipe(report.data()), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << "fork failed, errno " << errno;
  if (child == 0) {
    ::close(go[1]);
    ::close(report[0]);
    char byte = 0;
    if (::read(go[0], &byte, 1) != 1) {
      ::_exit(2);
    }
    const std::string before = NameOf(GetCurrentThreadId());
    NameThreadForDebugging("Main", GetCurrentThreadId());
    const std::string text = before + "\n" + NameOf(GetCurrentThreadId());
    const bool sent =
        ::write(report[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(go[0]);
  ::close(report[1]);
  bool attached = false;
  if (GetParam().Traced) {
    attached = ::ptrace(PTRACE_SEIZE, child, nullptr, nullptr) == 0;
  }
  const char byte = 1;
  const bool released = ::write(go[1], &byte, 1) == 1;
  ::close(go[1]);
  const std::string text = ReadLine(report[0]);
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(released);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  if (GetParam().Traced && !attached) {
    GTEST_SKIP() << "this system does not let the test trace its child";
  }

  const std::size_t newline = text.find('\n');
  ASSERT_NE(newline, std::string::npos) << text;
  const TNamesSeen seen{text.substr(0, newline), text.substr(newline + 1)};
  EXPECT_NE(seen.Before, "Main");
  EXPECT_EQ(seen.After, GetParam().Traced ? std::string("Main") : seen.Before);
}

INSTANTIATE_TEST_SUITE_P(Tracing, MainThreadNameTest,
                         testing::Values(TMainThreadCase{"WithoutDebugger", false},
                                         TMainThreadCase{"UnderDebugger", true}),
                         [](const testing::TestParamInfo<TMainThreadCase>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

}  // namespace
}  // namespace rwdemo
