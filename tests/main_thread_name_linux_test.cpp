// Linux: the main thread's name is the process's name, so it may change only
// while a debugger is attached. Checked in a child process, whose main thread
// this test can name and whose tracer it can be.
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ostream>
#include <string>

#include "platform/thread_name.h"
#include "tests/thread_name_reader.h"

namespace rwdemo {
namespace {

using test::ReadThreadName;

struct TMainThreadCase {
  const char* Name;
  // Whether the parent attaches as tracer before the child asks for its new name.
  bool Traced;
};

void PrintTo(const TMainThreadCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class MainThreadNameTest : public testing::TestWithParam<TMainThreadCase> {};

// The child's main thread name, before and after it asked for "Main".
struct TNamesSeen {
  std::string Before;
  std::string After;
};

// Collects everything up to end of file, newlines included; a read error also ends it. End of file
// comes only once every write end is closed, so the caller must close its own copy first.
std::string ReadLine(int AFd) {
  std::array<char, 64> buffer{};
  std::string text;
  ssize_t got = 0;
  while ((got = ::read(AFd, buffer.data(), buffer.size())) > 0) {
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return text;
}

// The child waits on the go pipe until the parent has tried to attach or passed that step by, then
// renames itself and sends both names back through the report pipe, joined by a newline.
TEST_P(MainThreadNameTest, NamesTheMainThreadOnlyUnderADebugger) {
  std::array<int, 2> go{};
  std::array<int, 2> report{};
  ASSERT_EQ(::pipe(go.data()), 0);
  ASSERT_EQ(::pipe(report.data()), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << "fork failed, errno " << errno;
  // The child leaves only through _exit, so it never returns into the test runner or flushes
  // output buffers copied by fork. Status 2 means no go byte came, 3 an incomplete report.
  if (child == 0) {
    ::close(go[1]);
    ::close(report[0]);
    char byte = 0;
    if (::read(go[0], &byte, 1) != 1) {
      ::_exit(2);
    }
    const std::string before = ReadThreadName(GetCurrentThreadId());
    NameThreadForDebugging("Main", GetCurrentThreadId());
    const std::string text = before + "\n" + ReadThreadName(GetCurrentThreadId());
    const bool sent =
        ::write(report[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(go[0]);
  ::close(report[1]);
  bool attached = false;
  if (GetParam().Traced) {
    // PTRACE_SEIZE attaches without stopping the child, so it can still read the go byte;
    // PTRACE_ATTACH would stop it.
    attached = ::ptrace(PTRACE_SEIZE, child, nullptr, nullptr) == 0;
  }
  const char byte = 1;
  // Sent even when attaching failed, so that the child finishes and is reaped before the test
  // skips.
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
  // Rules out a process already called Main, where a rename would not show.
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
