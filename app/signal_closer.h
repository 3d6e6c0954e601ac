// TSignalCloser: SIGINT and SIGTERM close a window as its close box would.
//
// The signal handler only writes one byte into a pipe (write() is
// async-signal-safe); the event loop watches the other end and closes the
// window on the main thread. So a Ctrl+C or a `kill` runs the window's usual
// orderly teardown and the program exits normally.
//
// The handlers that were in place come back when the closer goes; a signal
// that arrives after that gets its old treatment. One closer at a time.
#pragma once

#include <QSocketNotifier>
#include <csignal>

#include "app/unique_fd.h"

class QWidget;

namespace rwdemo {

class TSignalCloser {
 public:
  // Throws std::system_error when the pipe cannot be made, and
  // std::logic_error when another closer is alive.
  explicit TSignalCloser(QWidget& AWindow);
  TSignalCloser(const TSignalCloser&) = delete;
  TSignalCloser& operator=(const TSignalCloser&) = delete;
  TSignalCloser(TSignalCloser&&) = delete;
  TSignalCloser& operator=(TSignalCloser&&) = delete;
  ~TSignalCloser();

 private:
  struct TPipe {
    TUniqueFd ReadEnd;
    TUniqueFd WriteEnd;
  };
  static TPipe MakePipe();

  void CloseWindow();

  QWidget& FWindow;
  TPipe FPipe;
  QSocketNotifier FNotifier;
  struct sigaction FPreviousInterrupt {};
  struct sigaction FPreviousTerminate {};
};

}  // namespace rwdemo
