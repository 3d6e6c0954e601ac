// TStepThreadRow: one thread of a step run as a button: its name in its
// colour, its state and its next step. Clicking it takes that step; it is
// disabled when the thread cannot take one. Its accessible name says all of
// it: "R0: ready; next: FState.load, line 80 (key 1)".
#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>

namespace rwdemo {

class TStepThreadRow final : public QPushButton {
  Q_OBJECT

 public:
  TStepThreadRow(const QString& AName, const QColor& AColour, int AKey, QWidget* AParent = nullptr);

  void Show(const QString& AState, const QString& ANext, bool ACanTake);

 private:
  QString FName;
  int FKey;
};

}  // namespace rwdemo
