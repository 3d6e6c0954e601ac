/*
 * The constructor installs one handler for three signals and saves the previous actions, which the
 * destructor puts back. The handler removes unfinished files and reports the signal before it
 * raises it again, since the default action ends the process there and nothing after it would run.
 */
#include "app/signal_end.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files_in_progress.h"

namespace rwdemo {

namespace {

// The order matters: FPrevious uses the same indexes, and the constructor reads slot 2 as the
// action of SIGHUP.
constexpr std::array kCloseSignals{SIGINT, SIGTERM, SIGHUP};

void WriteText(const char* AText) noexcept {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, AText, std::strlen(AText));
}

extern "C" void OnEndSignal(int ASignal) {
  RemoveFilesInProgress();
  WriteSignalLine(ASignal, "stopped\n");
  // The default action, now: the signal is blocked in its own handler.
  ::signal(ASignal, SIG_DFL);
  // Only this signal is unblocked; left blocked, the raised one would stay pending until the
  // handler returned.
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, ASignal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(ASignal);
}

}  // namespace

void WriteSignalLine(int ASignal, const char* AWhat) noexcept {
  const char* name = ASignal == SIGINT    ? "SIGINT"
                     : ASignal == SIGTERM ? "SIGTERM"
                     : ASignal == SIGHUP  ? "SIGHUP"
                                          : "a signal";
  WriteText("rwdemo: ");
  WriteText(name);
  WriteText(": ");
  WriteText(AWhat);
}

TSignalEnd::TSignalEnd() {
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
    ::sigaction(kCloseSignals[i], &action, &FPrevious[i]);
  }
  // Started to outlive its terminal (nohup), the program keeps doing so.
  if (FPrevious[2].sa_handler == SIG_IGN) {
    ::sigaction(SIGHUP, &FPrevious[2], nullptr);
  }
}

TSignalEnd::~TSignalEnd() {
  for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
    ::sigaction(kCloseSignals[i], &FPrevious[i], nullptr);
  }
}

}  // namespace rwdemo
