/*
 * Shows the lab's figures as a grid of names and values, one row each. The constructor builds the
 * labels once and fixes the widths that changing text would otherwise shift. After that Show
 * rewrites the values from a set of figures, and ShowChangingLock blanks them until the next Show.
 */
#include "lab/figures_view.h"

#include <QFontMetrics>
#include <algorithm>

namespace rwdemo {

namespace {

// In the order of the row constants: the constructor pairs name and row by index.
constexpr std::array<const char*, TFiguresView::RowCount> kNames{
    "Reader passes per s", "Writer's wait, median",
    "Writer's wait, p99",  "Writer's wait, longest",
    "Longest reader wait", "Fills",
    "Torn passes",         "Steps dropped (lanes)",
    "Counted over"};

constexpr const char* kNoWait = "none yet";
constexpr const char* kChanging = "lock changing";

// The widest value a row can hold: a time in any of its forms, a count of
// twelve digits (a million passes a second for eleven days), or the words
// shown in place of a value.
int WidestValue(const QFontMetrics& AMetrics) {
  int widest = 0;
  for (const char* text :
       {"0000.000 ms", "000.0 ms", "00.00 s", "000000 s", "000000000000", kNoWait, kChanging}) {
    widest = std::max(widest, AMetrics.horizontalAdvance(text));
  }
  return widest;
}

// Plural only above one writer; AWhich fills the %1.
QString WritersWait(std::int32_t AWriters, const char* AWhich) {
  return QString(AWriters > 1 ? "Writers' wait, %1:" : "Writer's wait, %1:").arg(AWhich);
}

}  // namespace

// Fewer decimals as the time grows: 2.5 gives "2.500 ms", 12.34 "12.3 ms", 1500 "1.50 s" and
// 250000 "250 s".
QString FormatDuration(double AMs) {
  if (AMs < 10) {
    return QString::number(AMs, 'f', 3) + " ms";
  }
  if (AMs < 1000) {
    return QString::number(AMs, 'f', 1) + " ms";
  }
  const double seconds = AMs / 1000;
  return QString::number(seconds, 'f', seconds < 100 ? 2 : 0) + " s";
}

TFiguresView::TFiguresView(QWidget* AParent) : QWidget(AParent), FLayout(this) {
  FLayout.setContentsMargins(0, 0, 0, 0);
  // Column 2 holds nothing and takes the spare width, so the values stay beside their names.
  FLayout.setColumnStretch(2, 1);
  // Bold, as a count of torn passes is shown.
  QFont bold = font();
  bold.setBold(true);
  const int widest = WidestValue(QFontMetrics(bold));
  // The layout makes the labels children of this widget, yet they are its members: they are
  // destroyed before the QWidget base, which then has no child left to delete.
  for (int row = 0; row < RowCount; ++row) {
    const auto at = static_cast<std::size_t>(row);
    FNames[at].setText(QString(kNames[at]) + ":");
    FValues[at].setTextInteractionFlags(Qt::TextSelectableByMouse);
    FValues[at].setAccessibleName(kNames[at]);
    FValues[at].setMinimumWidth(widest);
    FLayout.addWidget(&FNames[at], row, 0);
    FLayout.addWidget(&FValues[at], row, 1);
  }
  // The names as wide as their plural, so that the column keeps its width.
  FNames[WriterWaitLongest].setMinimumWidth(
      fontMetrics().horizontalAdvance(WritersWait(2, "longest")));
  // The empty row below the last takes the spare height, keeping the rows together at the top.
  FLayout.setRowStretch(RowCount, 1);
  // Fills each row before the first real figures arrive.
  Show({}, 1);
}

void TFiguresView::Show(const TLabFigures& AFigures, std::int32_t AWriters) {
  FNames[WriterWaitMedian].setText(WritersWait(AWriters, "median"));
  FNames[WriterWaitP99].setText(WritersWait(AWriters, "p99"));
  FNames[WriterWaitLongest].setText(WritersWait(AWriters, "longest"));
  FValues[Passes].setText(QString::number(AFigures.ReaderPassesPerSecond, 'f', 0));
  // The argument is worked out before the call, so each caller below also tests WriterWait before
  // reading through it; the 0 passed otherwise is not shown.
  const auto wait = [&](double AMs) { return AFigures.WriterWait ? FormatDuration(AMs) : kNoWait; };
  FValues[WriterWaitMedian].setText(wait(AFigures.WriterWait ? AFigures.WriterWait->P50Ms : 0));
  FValues[WriterWaitP99].setText(wait(AFigures.WriterWait ? AFigures.WriterWait->P99Ms : 0));
  FValues[WriterWaitLongest].setText(wait(AFigures.WriterWait ? AFigures.WriterWait->MaxMs : 0));
  FValues[ReaderWaitMax].setText(FormatDuration(AFigures.ReaderWaitMaxMs));
  FValues[Fills].setText(QString::number(AFigures.Fills));
  FValues[TornPasses].setText(QString::number(AFigures.TornPasses));
  // The empty style takes the red and bold away again once the count is back to 0.
  FValues[TornPasses].setStyleSheet(AFigures.TornPasses > 0 ? "color: #d01010; font-weight: bold"
                                                            : "");
  FValues[Dropped].setText(QString::number(AFigures.DroppedEvents));
  // FormatDuration takes milliseconds.
  FValues[Since].setText(FormatDuration(AFigures.Seconds * 1000));
}

void TFiguresView::ShowChangingLock() {
  for (QLabel& value : FValues) {
    value.setText("-");
  }
  // Without this, the dash would stay red and bold after torn passes.
  FValues[TornPasses].setStyleSheet("");
  // Must follow the loop, which puts a dash in this row too.
  FValues[Since].setText(kChanging);
}

}  // namespace rwdemo
