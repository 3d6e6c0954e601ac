// TFiguresView: the figures a run is judged by, live: reader passes per
// second, the writer's wait, the longest reader wait, fills, torn passes and
// steps dropped from the lanes, counted since the load last changed.
#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QWidget>
#include <array>

#include "experiment/lab_figures.h"

namespace rwdemo {

class TFiguresView final : public QWidget {
  Q_OBJECT

 public:
  explicit TFiguresView(QWidget* AParent = nullptr);

  void Show(const TLabFigures& AFigures);

  // The value shown in each row, in the rows' order.
  enum TRow : std::uint8_t {
    Passes,
    WriterWait,
    ReaderWaitMax,
    Fills,
    TornPasses,
    Dropped,
    Since,
    RowCount
  };
  [[nodiscard]] QString Value(TRow ARow) const { return FValues[ARow].text(); }

 private:
  std::array<QLabel, RowCount> FNames;
  std::array<QLabel, RowCount> FValues;
  QGridLayout FLayout;
};

}  // namespace rwdemo
