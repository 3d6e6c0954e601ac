#include "app/signal_closer.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "app/signal_end.h"
#include "platform/files_in_progress.h"

namespace rwdemo {

namespace {

// Only lock-free atomics may be touched from a signal handler.
static_assert(std::atomic<int>::is_always_lock_free);

// The descriptor the handler wakes the loop with; -1 while no closer lives.
std::atomic<int> gWakeUpFd{-1};
std::atomic<bool> gCloseRequested{false};
std::atomic<int> gFirstSignal{0};
std::atomic<bool> gEndAtOnce{false};
// Handlers still running, maybe on another thread: the closer waits for them
// before its descriptor goes, so that none writes to a reused number.
std::atomic<int> gHandlersRunning{0};

// A close signal the event loop has not acted on by then ends the process
// anyway: a main thread stuck in the toolkit would otherwise hold it for
// ever, and only SIGKILL could end it.
constexpr unsigned kCloseDeadlineSeconds = 5;

extern "C" void OnCloseDeadline(int /*signal*/) {
  RemoveFilesInProgress();
  WriteSignalLine(gFirstSignal.load(),
                  "the window did not close within 5 s; ended without its teardown\n");
  ::_exit(EXIT_FAILURE);
}

extern "C" void OnCloseSignal(int ASignal) {
  if (gEndAtOnce.load()) {
    RemoveFilesInProgress();
    ::_exit(EXIT_SUCCESS);
  }
  const int savedErrno = errno;
  gHandlersRunning.fetch_add(1);
  if (!gCloseRequested.exchange(true)) {
    gFirstSignal.store(ASignal);
    ::alarm(kCloseDeadlineSeconds);
  }
  if (const int fd = gWakeUpFd.load(); fd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
  }
  gHandlersRunning.fetch_sub(1);
  errno = savedErrno;
}

constexpr std::array kCloseSignals{SIGINT, SIGTERM, SIGHUP};

}  // namespace

TSignalCloser::TSignalCloser() : FWakeUp(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (FWakeUp.Get() < 0) {
    throw std::system_error(errno, std::generic_category(), "eventfd");
  }
  if (int none = -1; !gWakeUpFd.compare_exchange_strong(none, FWakeUp.Get())) {
    throw std::logic_error("only one TSignalCloser may be alive at a time");
  }
  gCloseRequested.store(false);
  gEndAtOnce.store(true);
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
    ::sigaction(kCloseSignals[i], &action, &FPrevious[i]);
  }
  struct sigaction deadline {};
  deadline.sa_handler = OnCloseDeadline;
  sigemptyset(&deadline.sa_mask);
  ::sigaction(SIGALRM, &deadline, &FPreviousAlarm);
  // Started to outlive its terminal (nohup), the program keeps doing so.
  if (FPrevious[2].sa_handler == SIG_IGN) {
    ::sigaction(SIGHUP, &FPrevious[2], nullptr);
  }
}

TSignalCloser::~TSignalCloser() {
  gEndAtOnce.store(false);
  for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
    ::sigaction(kCloseSignals[i], &FPrevious[i], nullptr);
  }
  ::alarm(0);
  ::sigaction(SIGALRM, &FPreviousAlarm, nullptr);
  gWakeUpFd.store(-1);
  while (gHandlersRunning.load() != 0) {
    std::this_thread::yield();
  }
}

void TSignalCloser::RunWindow(QApplication& /*AApplication*/,
                              const std::function<std::unique_ptr<QWidget>()>& AMakeWindow) {
  if (std::exchange(FRan, true)) {
    throw std::logic_error("RunWindow called twice");
  }
  QPointer<QWidget> window;
  bool closing = false;
  const QSocketNotifier notifier(FWakeUp.Get(), QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &notifier, [&] {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(FWakeUp.Get(), &count, sizeof count);
    if (std::exchange(closing, true)) {
      return;
    }
    // A modal box holds the program in its own loop; hiding it ends that loop.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isModal() && widget->isVisible()) {
        widget->hide();
      }
    }
    if (window) {
      window->close();
    }
  });
  // From here on the window's workers need stopping.
  gEndAtOnce.store(false);
  const std::unique_ptr<QWidget> owned = AMakeWindow();
  window = owned.get();
  if (!gCloseRequested.load()) {
    owned->show();
    QApplication::exec();
  }
  // A signal during the teardown still ends a box it shows.
  window.clear();
}

}  // namespace rwdemo
