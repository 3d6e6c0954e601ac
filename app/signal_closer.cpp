#include "app/signal_closer.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace rwdemo {

namespace {

// Only lock-free atomics may be touched from a signal handler.
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// The pipe end the handler writes to; -1 while no closer is alive.
std::atomic<int> gSignalWriteFd{-1};
// Set by the handler, so a signal is known even before the event loop runs.
std::atomic<bool> gCloseRequested{false};
// Set while nothing needs stopping: the handler then ends the process itself.
std::atomic<bool> gEndAtOnce{false};
// Handlers still running, possibly on another thread; the closer waits for
// them before it closes the pipe, so no handler writes to a reused descriptor.
std::atomic<int> gHandlersRunning{0};

extern "C" void OnCloseSignal(int /*signal*/) {
  if (gEndAtOnce.load()) {
    ::_exit(EXIT_SUCCESS);
  }
  const int savedErrno = errno;
  gHandlersRunning.fetch_add(1);
  gCloseRequested.store(true);
  if (const int fd = gSignalWriteFd.load(); fd >= 0) {
    const char byte = 1;
    // A full pipe already holds a pending close; losing this byte is fine.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  gHandlersRunning.fetch_sub(1);
  errno = savedErrno;
}

void InstallHandler(int ASignal, struct sigaction& APrevious) {
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Fails only for a signal that cannot be caught, which these three are not.
  [[maybe_unused]] const int result = ::sigaction(ASignal, &action, &APrevious);
  assert(result == 0);
}

}  // namespace

TSignalCloser::TPipe TSignalCloser::MakePipe() {
  std::array<int, 2> fds{-1, -1};
  if (::pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  return TPipe{TUniqueFd(fds[0]), TUniqueFd(fds[1])};
}

TSignalCloser::TSignalCloser() : FPipe(MakePipe()) {
  int expected = -1;
  if (!gSignalWriteFd.compare_exchange_strong(expected, FPipe.WriteEnd.Get())) {
    throw std::logic_error("only one TSignalCloser may be alive at a time");
  }
  gCloseRequested.store(false);
  gEndAtOnce.store(false);
  InstallHandler(SIGINT, FPreviousInterrupt);
  InstallHandler(SIGTERM, FPreviousTerminate);
  // A closed terminal: the program closes as it would on SIGTERM, unless it
  // was started to outlive its terminal (nohup ignores SIGHUP for it).
  InstallHandler(SIGHUP, FPreviousHangUp);
  if (FPreviousHangUp.sa_handler == SIG_IGN) {
    ::sigaction(SIGHUP, &FPreviousHangUp, nullptr);
  }
}

TSignalCloser::TSignalCloser(QWidget& AWindow) : TSignalCloser() { Watch(&AWindow); }

TSignalCloser::~TSignalCloser() {
  gEndAtOnce.store(false);
  ::sigaction(SIGHUP, &FPreviousHangUp, nullptr);
  ::sigaction(SIGTERM, &FPreviousTerminate, nullptr);
  ::sigaction(SIGINT, &FPreviousInterrupt, nullptr);
  gSignalWriteFd.store(-1);
  // A handler that started before the store may still hold the old fd.
  while (gHandlersRunning.load() != 0) {
    std::this_thread::yield();
  }
}

void TSignalCloser::Watch(QWidget* AWindow) {
  if (!FNotifier) {
    FNotifier = std::make_unique<QSocketNotifier>(FPipe.ReadEnd.Get(), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(),
                     [this] { Close(); });
  }
  if (AWindow != nullptr) {
    FWindow = AWindow;
    if (FClosing) {
      FWindow->close();
    }
  }
}

void TSignalCloser::EndAtOnce(bool AOn) {
  gEndAtOnce.store(AOn);
  // A signal that came before the store was only remembered.
  if (AOn && gCloseRequested.load()) {
    std::_Exit(EXIT_SUCCESS);
  }
}

bool TSignalCloser::CloseRequested() const noexcept { return gCloseRequested.load(); }

void TSignalCloser::Close() {
  std::array<char, 16> bytes{};
  while (::read(FPipe.ReadEnd.Get(), bytes.data(), bytes.size()) > 0) {
  }
  // One close: a further signal must not disturb the stop under way; shown
  // again, the window would be closed a second time.
  if (FClosing) {
    return;
  }
  FClosing = true;
  // A modal box holds the program in its own loop (at start-up, before the
  // window is even shown); hiding it ends that loop.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isModal() && widget->isVisible()) {
      widget->hide();
    }
  }
  if (FWindow) {
    FWindow->close();
  }
}

}  // namespace rwdemo
