#include "app/form1_with_lab.h"

#include <QScreen>
#include <algorithm>

namespace rwdemo {

namespace {

constexpr int kGap = 12;

}  // namespace

TForm1WithLab::TForm1WithLab(const TWorkerFactory& AFactory, TLab& ALab)
    : TForm1(AFactory), FLab(ALab), FLabWindow(ALab, this) {}

TForm1WithLab::~TForm1WithLab() { FLab.Quiesce(); }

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
