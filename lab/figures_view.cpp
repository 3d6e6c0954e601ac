#include "lab/figures_view.h"

namespace rwdemo {

namespace {

constexpr std::array<const char*, TFiguresView::RowCount> kNames{
    "Reader passes per s", "Writer's wait p50 / p99 / max", "Longest reader wait", "Fills",
    "Torn passes",         "Steps dropped (lanes)",         "Counted over"};

// Three decimals below 10 ms, where a pass's microseconds matter; one above.
QString Number(double AMs) { return QString::number(AMs, 'f', AMs < 10 ? 3 : 1); }
QString Ms(double AMs) { return Number(AMs) + " ms"; }

}  // namespace

TFiguresView::TFiguresView(QWidget* AParent) : QWidget(AParent), FLayout(this) {
  FLayout.setContentsMargins(0, 0, 0, 0);
  FLayout.setColumnStretch(2, 1);
  for (int row = 0; row < RowCount; ++row) {
    const auto at = static_cast<std::size_t>(row);
    FNames[at].setText(QString(kNames[at]) + ":");
    FValues[at].setTextInteractionFlags(Qt::TextSelectableByMouse);
    FValues[at].setAccessibleName(kNames[at]);
    FValues[at].setMinimumWidth(fontMetrics().horizontalAdvance("00.000 / 00.000 / 00.000 ms"));
    FLayout.addWidget(&FNames[at], row, 0);
    FLayout.addWidget(&FValues[at], row, 1);
  }
  FLayout.setRowStretch(RowCount, 1);
  Show({});
}

void TFiguresView::Show(const TLabFigures& AFigures) {
  FValues[Passes].setText(QString::number(AFigures.ReaderPassesPerSecond, 'f', 0));
  FValues[WriterWait].setText(AFigures.WriterWait
                                  ? QString("%1 / %2 / %3")
                                        .arg(QString::number(AFigures.WriterWait->P50Ms, 'f', 3),
                                             QString::number(AFigures.WriterWait->P99Ms, 'f', 3),
                                             Ms(AFigures.WriterWait->MaxMs))
                                  : QString("the writer has not asked"));
  FValues[ReaderWaitMax].setText(Ms(AFigures.ReaderWaitMaxMs));
  FValues[Fills].setText(QString::number(AFigures.Fills));
  FValues[TornPasses].setText(QString::number(AFigures.TornPasses));
  FValues[TornPasses].setStyleSheet(AFigures.TornPasses > 0 ? "color: #d01010; font-weight: bold"
                                                            : "");
  FValues[Dropped].setText(QString::number(AFigures.DroppedEvents));
  FValues[Since].setText(QString::number(AFigures.Seconds, 'f', 1) + " s");
}

}  // namespace rwdemo
