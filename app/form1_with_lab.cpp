#include "app/form1_with_lab.h"

#include <QScreen>
#include <algorithm>
#include <exception>

namespace rwdemo {

namespace {

constexpr int kGap = 12;

}  // namespace

TForm1WithLab::TForm1WithLab(const TWorkerFactory& AFactory, TLab& ALab, TTraceAtEnd* ATraceAtEnd)
    : TForm1(AFactory), FLab(ALab), FTraceAtEnd(ATraceAtEnd), FLabWindow(ALab, this) {}

TForm1WithLab::~TForm1WithLab() {
  if (FTraceAtEnd != nullptr) {
    try {
      FTraceAtEnd->Error = FLabWindow.WriteTrace(FTraceAtEnd->Path);
    } catch (const std::exception& error) {
      // No memory left to draw the stretches out: said, not thrown from here.
      FTraceAtEnd->Error = "cannot write " + FTraceAtEnd->Path.string() + ": " + error.what();
    }
  }
  FLab.Quiesce();
}

void TForm1WithLab::showEvent(QShowEvent* AEvent) {
  TForm1::showEvent(AEvent);
  if (FLabWindow.isVisible() || AEvent->spontaneous()) {
    return;
  }
  // To the right of Form1, as wide as the screen leaves room for; on a screen
  // too narrow for both, over Form1's right part rather than off the screen.
  const QRect screen = this->screen()->availableGeometry();
  const QSize wanted = FLabWindow.sizeHint().expandedTo(FLabWindow.minimumSizeHint());
  const int width =
      std::max(FLabWindow.minimumSizeHint().width(),
               std::min(wanted.width(), screen.right() - frameGeometry().right() - kGap));
  const int height = std::clamp(wanted.height(), FLabWindow.minimumSizeHint().height(),
                                std::max(screen.height(), FLabWindow.minimumSizeHint().height()));
  const int left =
      std::max(screen.left(), std::min(frameGeometry().right() + kGap, screen.right() - width));
  FLabWindow.resize(width, height);
  FLabWindow.move(left, std::max(screen.top(), frameGeometry().top()));
  FLabWindow.show();
}

void TForm1WithLab::hideEvent(QHideEvent* AEvent) {
  TForm1::hideEvent(AEvent);
  // Closed or hidden by the program, not minimised: the lab goes too.
  if (!AEvent->spontaneous()) {
    FLabWindow.hide();
  }
}

}  // namespace rwdemo
