// TSignalCloser: SIGINT, SIGTERM and SIGHUP close the program as the window's
// close box would, at any moment from start-up to the end of the teardown.
//
// The handlers go in when the closer is made, which may be before the
// application object exists: from then on a close signal is remembered and
// never kills the program. The handler only records the request and writes
// one byte into a pipe (both async-signal-safe); once Watch() has been called
// the event loop reads the pipe and, on the main thread, hides any modal box
// the program is waiting on (an error box at start-up) and closes the window.
// A signal that comes while the program is already closing changes nothing:
// the stop under way finishes, and the handlers stay until the closer goes,
// so keep it alive until the window's teardown has finished.
//
// Before anything that needs stopping exists, EndAtOnce(true) has a signal end
// the process on the spot with status 0, from the handler itself: the main
// thread may then be blocked in the toolkit's start-up (a display that does not
// answer, a desktop service that never replies), where no event loop would
// ever act on it.
//
// A SIGHUP that was ignored when the closer came (nohup) stays ignored.
// The handlers that were in place come back when the closer goes; a signal
// that arrives after that gets its old treatment. One closer at a time.
#pragma once

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <memory>

#include "app/unique_fd.h"

namespace rwdemo {

class TSignalCloser {
 public:
  // Installs the handlers. Throws std::system_error when the pipe cannot be
  // made, and std::logic_error when another closer is alive.
  TSignalCloser();
  // A closer for a window that already exists: the same, then Watch(&AWindow).
  explicit TSignalCloser(QWidget& AWindow);
  TSignalCloser(const TSignalCloser&) = delete;
  TSignalCloser& operator=(const TSignalCloser&) = delete;
  TSignalCloser(TSignalCloser&&) = delete;
  TSignalCloser& operator=(TSignalCloser&&) = delete;
  ~TSignalCloser();

  // Acts on signals in the event loop from now on; needs the application
  // object. Call it again with the window once that exists; a window given
  // after a signal was acted on is closed at once.
  void Watch(QWidget* AWindow = nullptr);

  // With AOn, a close signal ends the process at once with status 0, and so
  // does this call when one has already come; without it, signals close the
  // window as above. Only while nothing needs stopping: no worker exists.
  void EndAtOnce(bool AOn);

  // True once a close signal has arrived, acted on or not.
  [[nodiscard]] bool CloseRequested() const noexcept;

 private:
  struct TPipe {
    TUniqueFd ReadEnd;
    TUniqueFd WriteEnd;
  };
  static TPipe MakePipe();

  void Close();

  TPipe FPipe;
  std::unique_ptr<QSocketNotifier> FNotifier;
  QPointer<QWidget> FWindow;
  bool FClosing = false;
  struct sigaction FPreviousInterrupt {};
  struct sigaction FPreviousTerminate {};
  struct sigaction FPreviousHangUp {};
};

}  // namespace rwdemo
