#include "app/form1_with_lab.h"

#include <QScreen>
#include <algorithm>

namespace rwdemo {

namespace {

constexpr int kGap = 12;

}  // namespace

TForm1WithLab::TForm1WithLab(const TLabWorkerFactory& AFactory, TLab& ALab)
    : TForm1(AFactory), FLabEngine(ALab), FLab(ALab, this) {}

TForm1WithLab::~TForm1WithLab() { FLabEngine.Quiesce(); }

void TForm1WithLab::showEvent(QShowEvent* AEvent) {
  TForm1::showEvent(AEvent);
  if (FLab.isVisible() || AEvent->spontaneous()) {
    return;
  }
  // To the right of Form1, as wide as the screen leaves room for; on a screen
  // too narrow for both, over Form1's right part rather than off the screen.
  const QRect screen = this->screen()->availableGeometry();
  const QSize wanted = FLab.sizeHint().expandedTo(FLab.minimumSizeHint());
  const int width =
      std::max(FLab.minimumSizeHint().width(),
               std::min(wanted.width(), screen.right() - frameGeometry().right() - kGap));
  const int height = std::clamp(wanted.height(), FLab.minimumSizeHint().height(),
                                std::max(screen.height(), FLab.minimumSizeHint().height()));
  const int left =
      std::max(screen.left(), std::min(frameGeometry().right() + kGap, screen.right() - width));
  FLab.resize(width, height);
  FLab.move(left, std::max(screen.top(), frameGeometry().top()));
  FLab.show();
}

void TForm1WithLab::hideEvent(QHideEvent* AEvent) {
  TForm1::hideEvent(AEvent);
  // Closed or hidden by the program, not minimised: the lab goes too.
  if (!AEvent->spontaneous()) {
    FLab.hide();
  }
}

}  // namespace rwdemo
