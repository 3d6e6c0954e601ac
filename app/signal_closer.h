// TSignalCloser: SIGINT, SIGTERM and SIGHUP end the program as the window's
// close box would, at any moment from start-up to the end of the teardown.
//
// Until RunWindow, nothing needs stopping: a close signal ends the process on
// the spot with status 0, from the handler itself, as the main thread may be
// stuck in the toolkit's start-up where no event loop would act on it. From
// RunWindow on, the handler only notes the signal and wakes the event loop
// through a descriptor (both safe in a handler); on the main thread the loop
// hides any modal box the program waits in and closes the window, once. A
// window built after a signal is never shown; later signals change nothing.
// Should the process not have ended 5 s after the first close signal (its
// main thread stuck in the toolkit, say), an alarm ends it: a new file still
// being written is removed, one line says so, and the status is 1, without
// the teardown.
// The old handlers come back when the closer goes; a SIGHUP ignored when the
// closer came (nohup) stays ignored. One closer at a time.
#pragma once

#include <QApplication>
#include <QWidget>
#include <array>
#include <csignal>
#include <functional>
#include <memory>

#include "app/unique_fd.h"

namespace rwdemo {

class TSignalCloser {
 public:
  // Throws std::system_error without a descriptor for the wake-up, and
  // std::logic_error while another closer is alive.
  TSignalCloser();
  TSignalCloser(const TSignalCloser&) = delete;
  TSignalCloser& operator=(const TSignalCloser&) = delete;
  TSignalCloser(TSignalCloser&&) = delete;
  TSignalCloser& operator=(TSignalCloser&&) = delete;
  ~TSignalCloser();

  // Builds the window with AMakeWindow, shows it and runs the event loop
  // until it is closed, then destroys it, the signals still caught. Once per
  // closer: a second call throws std::logic_error.
  void RunWindow(QApplication& AApplication,
                 const std::function<std::unique_ptr<QWidget>()>& AMakeWindow);

 private:
  TUniqueFd FWakeUp;
  bool FRan = false;
  // What SIGINT, SIGTERM, SIGHUP and SIGALRM did before.
  std::array<struct sigaction, 3> FPrevious{};
  struct sigaction FPreviousAlarm {};
};

}  // namespace rwdemo
