// TFiguresView: the figures a run is judged by, live: reader passes per
// second, the writers' wait (median, p99 and longest, a row each), the
// longest reader wait, fills, torn passes and steps dropped from the lanes,
// counted since the load last changed.
//
// Every value fits its row whatever it grows to: times take the unit and
// the decimals that suit their size ("0.012 ms", "157.3 ms", "15.71 s"), and
// the rows are as wide as the widest value they can show. While a change of
// lock waits, the view counts nothing and says so.
#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QWidget>
#include <array>
#include <cstdint>

#include "experiment/lab_figures.h"

namespace rwdemo {

class TFiguresView final : public QWidget {
  Q_OBJECT

 public:
  explicit TFiguresView(QWidget* AParent = nullptr);

  // AFigures of a run with AWriters writers.
  void Show(const TLabFigures& AFigures, std::int32_t AWriters);
  // No figures while the lab's lock is being changed: they count from the
  // change.
  void ShowChangingLock();

  // The value shown in each row, in the rows' order.
  enum TRow : std::uint8_t {
    Passes,
    WriterWaitMedian,
    WriterWaitP99,
    WriterWaitLongest,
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

// AMs as the figures show a time: three decimals below 10 ms, one below a
// second, then seconds with two decimals below 100 s and none above.
[[nodiscard]] QString FormatDuration(double AMs);

}  // namespace rwdemo
