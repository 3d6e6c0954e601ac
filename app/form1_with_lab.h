// TForm1WithLab: Form1 over the lab's workers, with the lab window opened
// beside it (rwdemo --lab).
//
// Form1 itself stays as designed; the lab is a window of its own that opens
// when Form1 is first shown, to its right where the screen has room, and
// goes with it: closing either window closes both and ends the program.
// Given a trace, it writes what the lab's lanes hold there as it goes, the
// one place every way of ending passes (either window closed, or a close
// signal, which closes the window).
#pragma once

#include <QHideEvent>
#include <QShowEvent>
#include <filesystem>
#include <string>

#include "app/form1.h"
#include "experiment/lab.h"
#include "lab/lab_window.h"
#include "workers/worker_factory.h"

namespace rwdemo {

// Where the lab's recording goes when the window goes, and what came of it.
struct TTraceAtEnd {
  std::filesystem::path Path;
  // Empty once written; else what went wrong, naming the file.
  std::string Error;
};

class TForm1WithLab final : public TForm1 {
 public:
  // AFactory, ALab and ATraceAtEnd (none: no trace) must outlive the window;
  // AFactory makes ALab's workers.
  TForm1WithLab(const TWorkerFactory& AFactory, TLab& ALab, TTraceAtEnd* ATraceAtEnd = nullptr);
  TForm1WithLab(const TForm1WithLab&) = delete;
  TForm1WithLab& operator=(const TForm1WithLab&) = delete;
  TForm1WithLab(TForm1WithLab&&) = delete;
  TForm1WithLab& operator=(TForm1WithLab&&) = delete;
  // Writes the trace, then quiets the lab before Form1 stops the workers: a
  // writer starved by the reader-first lock gets in, so that it can be
  // stopped.
  ~TForm1WithLab() override;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;

 private:
  TLab& FLab;
  TTraceAtEnd* FTraceAtEnd;
  TLabWindow FLabWindow;
};

}  // namespace rwdemo
