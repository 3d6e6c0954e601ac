// TForm1WithLab: Form1 over the lab's workers, with the lab window opened
// beside it (rwdemo --lab).
//
// Form1 itself stays as designed; the lab is a window of its own that opens
// when Form1 is first shown, to its right where the screen has room, and
// goes with it: closing either window closes both and ends the program.
#pragma once

#include <QHideEvent>
#include <QShowEvent>

#include "app/form1.h"
#include "experiment/lab.h"
#include "lab/lab_window.h"
#include "workers/worker_factory.h"

namespace rwdemo {

class TForm1WithLab final : public TForm1 {
 public:
  // AFactory and ALab must outlive the window; AFactory makes ALab's workers.
  TForm1WithLab(const TWorkerFactory& AFactory, TLab& ALab);
  TForm1WithLab(const TForm1WithLab&) = delete;
  TForm1WithLab& operator=(const TForm1WithLab&) = delete;
  TForm1WithLab(TForm1WithLab&&) = delete;
  TForm1WithLab& operator=(TForm1WithLab&&) = delete;
  // Quiets the lab before Form1 stops the workers: a writer starved by the
  // reader-first lock gets in, so that it can be stopped.
  ~TForm1WithLab() override;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;

 private:
  TLab& FLab;
  TLabWindow FLabWindow;
};

}  // namespace rwdemo
