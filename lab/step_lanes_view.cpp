/*
 * Draws a run of steps as a grid, one row per thread and one column per step, that scrolls
 * sideways. Show copies what it needs from the run into FLanes and FColumns, sizes the canvas to
 * fit them and scrolls to the newest step. The canvas's paintEvent then reads only those copies,
 * so the run need not outlive the call to Show.
 */
#include "lab/step_lanes_view.h"

#include <QPainter>
#include <QScrollBar>

#include "lab/lane_palette.h"
#include "lab/step_palette.h"

namespace rwdemo {

namespace {

constexpr int kNamesWidth = 40;
constexpr int kHeaderHeight = 18;
constexpr int kRowHeight = 24;
constexpr int kColumnWidth = 16;
// A numbered tick on the header every this many steps.
constexpr int kTickEvery = 5;

}  // namespace

// The canvas is a member, so it is destroyed before the QScrollArea base and detaches itself from
// it; the base does not delete it a second time.
TStepLanesView::TStepLanesView(QWidget* AParent) : QScrollArea(AParent), FCanvas(*this) {
  setObjectName("stepLanes");
  setAccessibleName("Lanes: what each thread was after each step");
  setAccessibleDescription("No step taken yet.");
  setWidget(&FCanvas);
  // Show sets the canvas's size itself, so the scroll area must not stretch it to the viewport.
  setWidgetResizable(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setBackgroundRole(QPalette::Base);
}

void TStepLanesView::Show(const TStepRun& ARun) {
  FLanes.clear();
  const int readers = ARun.Shape().Readers;
  for (int thread = 0; thread < ARun.ThreadCount(); ++thread) {
    const bool writer = ARun.IsWriter(thread);
    // Readers are numbered before writers, and the colour index starts again at 0 for writers:
    // with 3 readers, thread 4 is writer 1.
    FLanes.push_back({QString::fromStdString(ARun.ThreadName(thread)),
                      StepThreadColour(writer, writer ? thread - readers : thread), writer});
  }
  FColumns.clear();
  for (const TStepColumn& column : ARun.History()) {
    TColumn copy{column.Record.Thread, {}};
    // States and Inside are parallel, both indexed by thread, so Cells ends up in the same order
    // as FLanes.
    for (std::size_t thread = 0; thread < column.States.size(); ++thread) {
      copy.Cells.push_back({column.States[thread], column.Inside[thread]});
    }
    FColumns.push_back(std::move(copy));
  }
  const int columns = static_cast<int>(FColumns.size());
  // One spare column is left at the right: 10 steps need 40 + 11 * 16 = 216. The canvas is at
  // least as wide as the viewport.
  FCanvas.resize(std::max(kNamesWidth + (columns + 1) * kColumnWidth, viewport()->width()),
                 kHeaderHeight + static_cast<int>(FLanes.size()) * kRowHeight + 4);
  // Counts in the scroll bar, which is always on, and the frame, so every lane fits without a
  // vertical scroll bar.
  setFixedHeight(FCanvas.height() + horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
  if (FColumns.empty()) {
    setAccessibleDescription("No step taken yet.");
  } else {
    const TStepColumn& last = ARun.History().back();
    setAccessibleDescription(
        QString("%1 %2; step %3: %4.")
            .arg(columns)
            .arg(columns == 1 ? "step" : "steps")
            .arg(columns)
            .arg(QString::fromStdString(ARun.StepText(last.Record.Thread, last.Record.Op))));
  }
  FCanvas.update();
  // Comes after the resize, which the scroll range depends on, and brings the newest step into
  // view.
  horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
}

void TStepLanesView::PaintCell(QPainter& APainter, const QRect& ACell, const TLane& ALane,
                               const TCell& AState) const {
  const QRect bar = ACell.adjusted(0, 4, 0, -4);
  const QRect thin(ACell.left(), ACell.center().y() - 2, ACell.width(), 4);
  if (AState.State == TStepThreadState::Done) {
    APainter.fillRect(thin, LaneColour(TStretchKind::Off).Fill);
  } else if (AState.State != TStepThreadState::Ready) {
    APainter.fillRect(bar, LaneColour(TStretchKind::Waiting).Fill);
  } else if (AState.Inside) {
    APainter.fillRect(bar, ALane.Writer ? kWriterInside : LaneColour(TStretchKind::Inside).Fill);
  } else {
    APainter.fillRect(thin, LaneColour(TStretchKind::Pausing).Fill);
  }
}

void TStepLanesView::TCanvas::paintEvent(QPaintEvent* /*AEvent*/) {
  QPainter painter(this);
  painter.fillRect(rect(), kBlank);
  const TStepLanesView& view = FView;
  painter.setPen(palette().color(QPalette::PlaceholderText));
  for (int step = kTickEvery; step <= static_cast<int>(view.FColumns.size()); step += kTickEvery) {
    // Steps count from 1 and columns from 0, so step 5 has its left edge at 40 + 4 * 16 = 104. The
    // text box is three columns wide, centred on that column, to fit longer numbers.
    const int left = kNamesWidth + (step - 1) * kColumnWidth;
    painter.drawText(QRect(left - kColumnWidth, 0, 3 * kColumnWidth, kHeaderHeight),
                     Qt::AlignCenter, QString::number(step));
  }
  for (std::size_t lane = 0; lane < view.FLanes.size(); ++lane) {
    const int top = kHeaderHeight + static_cast<int>(lane) * kRowHeight;
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    // Set again for each lane, because the outline below leaves a black pen behind.
    painter.setPen(view.FLanes[lane].Colour);
    painter.drawText(QRect(4, top, kNamesWidth - 8, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     view.FLanes[lane].Name);
    painter.setFont(font());
    for (std::size_t step = 0; step < view.FColumns.size(); ++step) {
      const TColumn& column = view.FColumns[step];
      const QRect cell(kNamesWidth + static_cast<int>(step) * kColumnWidth, top, kColumnWidth,
                       kRowHeight);
      view.PaintCell(painter, cell, view.FLanes[lane], column.Cells[lane]);
      if (column.Taker == static_cast<int>(lane)) {
        // The step's own cell: outlined, so the order of steps reads along the lanes.
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        // The inset keeps the 2-wide outline within its own cell, clear of the neighbouring steps.
        painter.drawRect(cell.adjusted(2, 3, -2, -3));
      }
    }
  }
}

}  // namespace rwdemo
