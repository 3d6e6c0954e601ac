// TToolkit: the toolkit's application object, whose failure reads as one line.
//
// Whether the window can open is the toolkit's to judge (the display's
// address, the server's answer and its authentication, the platform plugin).
// When it cannot start, Qt and the X library say why on stderr, then Qt
// aborts with a core dump. While the application object is made, stderr is
// held back: a start that fails ends the process with one line and status 1,
// "rwdemo: error: cannot open a window (DISPLAY=:1, WAYLAND_DISPLAY not set):
// <the reasons given>", and one that works writes what was held. Any later
// fatal message of the toolkit also ends the process with one line and
// status 1, and so does a thread the toolkit cannot start: it would go on
// as if the thread ran, and whoever waits for that thread's work (its
// painter, say) would wait for ever.
#pragma once

#include <QApplication>
#include <array>
#include <optional>

#include "app/signal_closer.h"

namespace rwdemo {

class TToolkit {
 public:
  // Needs the closer, so that a close signal ends a start-up that hangs. Qt
  // sees the program's name AProgram only: its own options do nothing.
  TToolkit(const TSignalCloser& ACloser, char* AProgram);
  TToolkit(const TToolkit&) = delete;
  TToolkit& operator=(const TToolkit&) = delete;
  TToolkit(TToolkit&&) = delete;
  TToolkit& operator=(TToolkit&&) = delete;
  ~TToolkit() = default;

  QApplication& Application() { return *FApplication; }

 private:
  int FArgc = 1;
  std::array<char*, 2> FArgv;
  std::optional<QApplication> FApplication;
};

}  // namespace rwdemo
