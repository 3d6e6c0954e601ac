#include "lab/step_thread_row.h"

#include <QPainter>
#include <QPixmap>

namespace rwdemo {

TStepThreadRow::TStepThreadRow(const QString& AName, const QColor& AColour, int AKey,
                               QWidget* AParent)
    : QPushButton(AParent), FName(AName), FKey(AKey) {
  setObjectName("thread" + AName);
  // A swatch of the thread's colour, as its marker in the source and its lane.
  QPixmap swatch(14, 14);
  swatch.fill(AColour);
  setIcon(QIcon(swatch));
  setStyleSheet("text-align: left; padding: 4px 8px;");
  setFocusPolicy(Qt::NoFocus);
}

void TStepThreadRow::Show(const QString& AState, const QString& ANext, bool ACanTake) {
  setText(QString("%1  [%2]   %3\n%4").arg(FName).arg(FKey).arg(AState, ANext));
  setAccessibleName(QString("%1: %2; %3 (key %4)").arg(FName, AState, ANext).arg(FKey));
  setEnabled(ACanTake);
}

}  // namespace rwdemo
