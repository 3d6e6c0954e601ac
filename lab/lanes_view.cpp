/*
 * Draws a row per worker over the FSpan nanoseconds that end at FUntil, with arrows for who let
 * whom in, a time axis and a legend. Live, ShowUntil moves FLatest and FUntil together. Freeze
 * copies the timeline and fixes FLatest, after which the scroll bar moves FUntil back from it,
 * until Thaw drops the copy. Timeline picks the copy or the live one, so the same painting code
 * serves both.
 */
#include "lab/lanes_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <algorithm>
#include <functional>
#include <string>

#include "experiment/trace_file.h"
#include "lab/lane_columns.h"
#include "lab/lane_palette.h"

namespace rwdemo {

namespace {

constexpr std::int32_t kNameWidth = 78;
constexpr std::int32_t kRightMargin = 12;
constexpr std::int32_t kAxisHeight = 20;
constexpr std::int32_t kLaneHeight = 20;
constexpr std::int32_t kLegendLine = 20;
// PaintLegend wraps by width and does not count its lines, so a longer legend needs a larger
// number here to have room.
constexpr std::int32_t kLegendLines = 3;
constexpr std::int32_t kLegendHeight = kLegendLines * kLegendLine + 8;
// Arrows beyond this many in view would hide the lanes: the latest are drawn.
constexpr std::size_t kMaxLinks = 400;
// A click on the scroll bar's arrows moves the span by a twentieth of it.
constexpr std::int64_t kScrollStepsPerSpan = 20;
// The scroll bar's values stay well within an int, however long the copy.
constexpr std::int64_t kMostScrollSteps = 1'000'000;
const QColor kOddLane{0xf6, 0xf7, 0xf9};
const QColor kFrame{0xc0, 0xc4, 0xcc};
const QColor kSwatchFrame{0xa0, 0xa4, 0xaa};

// "2 ms", "500 µs", "1.5 s": a time for the axis.
QString FormatSpan(std::int64_t ANs) {
  // Three significant digits without trailing zeros: 1'500'000'000 ns gives "1.5 s", 20'000'000 ns
  // "20 ms".
  if (ANs >= 1'000'000'000) {
    return QString::number(static_cast<double>(ANs) / 1e9, 'g', 3) + " s";
  }
  if (ANs >= 1'000'000) {
    return QString::number(static_cast<double>(ANs) / 1e6, 'g', 3) + " ms";
  }
  return QString::number(static_cast<double>(ANs) / 1e3, 'g', 3) + QString::fromUtf8(" µs");
}

// The part of a lane's row (or of a legend swatch) that AShape fills.
QRect ShapeRect(const QRect& ARow, TBarShape AShape) {
  // The insets are whole pixels, equal above and below. In a lane 20 high, a bar is inset by 20 *
  // 2 / 11 = 3 and is 14 high; a thin one is inset by 20 * 9 / 22 = 8 and is 4 high.
  const std::int32_t height = ARow.height();
  switch (AShape) {
    case TBarShape::Bar:
      return ARow.adjusted(0, height * 2 / 11, 0, -(height * 2 / 11));
    case TBarShape::Thin:
      return ARow.adjusted(0, height * 9 / 22, 0, -(height * 9 / 22));
    case TBarShape::Dotted:
      return {ARow.left(), ARow.center().y(), ARow.width(), 2};
    case TBarShape::Hatched:
      return ARow.adjusted(0, 1, 0, -1);
  }
  return ARow;
}

void PaintShape(QPainter& APainter, const QRect& ARow, TBarShape AShape, const QColor& AFill) {
  const QRect shape = ShapeRect(ARow, AShape);
  switch (AShape) {
    case TBarShape::Bar:
    case TBarShape::Thin:
      APainter.fillRect(shape, AFill);
      break;
    case TBarShape::Dotted:
      APainter.fillRect(shape, QBrush(AFill, Qt::Dense4Pattern));
      break;
    case TBarShape::Hatched:
      // The pattern paints only its lines, so it needs a ground of its own, or the lane would show
      // through.
      APainter.fillRect(shape, kLostGround);
      APainter.fillRect(shape, QBrush(AFill, Qt::BDiagPattern));
      break;
  }
}

QColor FillOf(TStretchKind AKind, bool AWriter) {
  return AKind == TStretchKind::Inside && AWriter ? kWriterInside : LaneColour(AKind).Fill;
}

}  // namespace

TLanesView::TLanesView(const TTimeline& ATimeline, QWidget* AParent)
    : QWidget(AParent), FLive(ATimeline), FSpan(100'000'000), FScroll(Qt::Horizontal, this) {
  // Tells Qt that painting covers the whole widget, so it is not erased first; paintEvent keeps to
  // this by filling rect() before anything else.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName("Lanes: what each worker does over time");
  FScroll.setObjectName("lanesScroll");
  FScroll.setAccessibleName("Time the frozen lanes show");
  FScroll.setFocusPolicy(Qt::StrongFocus);
  FScroll.setStyleSheet(
      "QScrollBar { background: #e4e7ec; height: 14px; }"
      "QScrollBar::handle { background: #8c96a5; min-width: 24px; }"
      "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; }");
  // Only hidden: its place is kept, since ScrollArea takes the height from the size hint, and
  // nothing moves when the bar appears.
  FScroll.hide();
  connect(&FScroll, &QScrollBar::valueChanged, this, &TLanesView::Scrolled);
}

QSize TLanesView::sizeHint() const { return {960, minimumSizeHint().height()}; }

// The height is the sum of the painted parts and, with the fixed vertical policy, the one a layout
// gives. A part added to paintEvent needs its height added here.
QSize TLanesView::minimumSizeHint() const {
  return {480, kAxisHeight + kLaneCount * kLaneHeight + ScrollArea().height() + kLegendHeight + 8};
}

// A reference to the frozen copy is good only until Thaw.
const TTimeline& TLanesView::Timeline() const noexcept { return FFrozen ? *FFrozen : FLive; }

// Ignored while frozen: FLatest must stay at the moment of freezing, as scrolling counts back from
// it.
void TLanesView::ShowUntil(std::int64_t ANow) {
  if (Frozen()) {
    return;
  }
  FLatest = ANow;
  FUntil = ANow;
  update();
}

void TLanesView::SetSpan(std::int64_t ASpanNs) {
  // The lower limit keeps the span above 0, since painting divides by it.
  FSpan = std::max<std::int64_t>(ASpanNs, 1000);
  // When frozen, the bar is fitted again around FUntil, so the view stays as near its place as the
  // new units allow.
  FitScrollBar();
  update();
}

void TLanesView::Freeze() {
  if (Frozen()) {
    return;
  }
  // A copy, so that steps still being drained into the live timeline change nothing in what is
  // scrolled through.
  FFrozen.emplace(FLive);
  FOldest = OldestStep(*FFrozen);
  FUntil = FLatest;
  FScroll.show();
  // Comes last, as it returns at once unless frozen and reads FOldest and FUntil.
  FitScrollBar();
  update();
}

void TLanesView::Thaw() {
  FFrozen.reset();
  FUntil = FLatest;
  FScroll.hide();
  update();
}

// The time one value of the bar stands for. A span of 100 ms gives steps of 5 ms; 80 s of room is
// 16'000 of them, so the unit is one step, while 2'000'000 steps would make it three. FitScrollBar
// and Scrolled must get the same unit, so whatever changes the span, FLatest or FOldest while
// frozen has to fit the bar again.
std::int64_t TLanesView::ScrollUnit() const {
  const std::int64_t step = std::max<std::int64_t>(FSpan / kScrollStepsPerSpan, 1);
  const std::int64_t room = std::max<std::int64_t>(FLatest - FOldest - FSpan, 0);
  // A whole number of steps, so that the times stay round.
  return step * (room / step / kMostScrollSteps + 1);
}

// Counted back from the latest time, whole units at a time, so that the
// axis reads in round times: value V shows the span that ends (last - V)
// units before FLatest, the first value reaching back to the oldest step.
void TLanesView::FitScrollBar() {
  if (!Frozen()) {
    return;
  }
  // Setting range and value would otherwise run Scrolled halfway through, with a maximum and a
  // value that do not yet belong together.
  const QSignalBlocker quiet(FScroll);
  const std::int64_t room = FLatest - FOldest - FSpan;
  // All that is kept fits in one span, so there is nothing to scroll to.
  if (room <= 0) {
    FScroll.setRange(0, 0);
    FScroll.setEnabled(false);
    FUntil = FLatest;
    return;
  }
  const std::int64_t unit = ScrollUnit();
  // Rounded up, so that the first value reaches the oldest step: 12 ms of room in units of 5 ms
  // gives 3, or 15 ms back.
  const std::int64_t last = (room + unit - 1) / unit;
  // To the nearest unit: in units of 5 ms, 7 ms back becomes 1 and 8 ms becomes 2.
  const std::int64_t back = std::clamp((FLatest - FUntil + unit / 2) / unit, std::int64_t{0}, last);
  FScroll.setEnabled(true);
  FScroll.setRange(0, static_cast<int>(last));
  FScroll.setSingleStep(1);
  // A page is one whole span, so paging shows the time right next to what was in view.
  FScroll.setPageStep(static_cast<int>(std::max<std::int64_t>(FSpan / unit, 1)));
  FScroll.setValue(static_cast<int>(last - back));
  // Moves the view onto the unit the bar shows, which Scrolled cannot do while signals are
  // blocked.
  FUntil = FLatest - back * unit;
}

void TLanesView::Scrolled(int AValue) {
  // The bar's right end is FLatest: in units of 5 ms, a value 10 below the maximum ends the view
  // 50 ms earlier. Widened to 64 bits first, as the product in nanoseconds can exceed an int.
  FUntil = FLatest - std::int64_t{FScroll.maximum() - AValue} * ScrollUnit();
  update();
}

QRect TLanesView::LanesArea() const {
  // At least one pixel wide however narrow the widget, as ColumnsOf requires.
  return {kNameWidth, kAxisHeight, std::max(width() - kNameWidth - kRightMargin, 1),
          kLaneCount * kLaneHeight};
}

QRect TLanesView::ScrollArea() const {
  const QRect lanes = LanesArea();
  // bottom() is the last pixel row inside the lanes, so this leaves two rows free.
  return {lanes.left(), lanes.bottom() + 3, lanes.width(), FScroll.sizeHint().height()};
}

void TLanesView::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  // The bar is in no layout, so it has to be placed by hand at each new size.
  FScroll.setGeometry(ScrollArea());
}

std::int32_t TLanesView::LaneTop(std::int32_t ALane) const {
  return LanesArea().top() + ALane * kLaneHeight;
}

void TLanesView::paintEvent(QPaintEvent* /*AEvent*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.fillRect(LanesArea(), kBlank);
  const std::int64_t to = FUntil;
  const std::int64_t from = to - FSpan;
  PaintLanes(painter, from, to);
  // After all the lanes, since arrows cross rows and a later row would cover them. Both get the
  // same times, so that arrows meet their bars.
  PaintLinks(painter, from, to);
  PaintAxis(painter);
  if (!Frozen()) {
    painter.setPen(palette().placeholderText().color());
    painter.drawText(ScrollArea(), Qt::AlignVCenter | Qt::AlignLeft,
                     "Freeze to stop the lanes and scroll back through what they keep.");
  }
  PaintLegend(painter);
}

void TLanesView::PaintLanes(QPainter& APainter, std::int64_t AFrom, std::int64_t ATo) const {
  const QRect area = LanesArea();
  for (std::int32_t lane = 0; lane < kLaneCount; ++lane) {
    const QRect row(area.left(), LaneTop(lane), area.width(), kLaneHeight);
    APainter.setPen(palette().windowText().color());
    APainter.drawText(QRect(4, row.top(), kNameWidth - 8, kLaneHeight),
                      Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(LaneName(lane)));
    if (lane % 2 == 1) {
      APainter.fillRect(row, kOddLane);
    }
    const bool writer = IsWriterLane(lane);
    const std::vector<TStretch> stretches = Timeline().Stretches(lane, AFrom, ATo);
    const TLaneColumns columns = ToColumns(stretches, AFrom, ATo, area.width());
    for (const TColumnRun& run : columns.Runs) {
      PaintShape(APainter, QRect(area.left() + run.Left, row.top(), run.Width, kLaneHeight),
                 LaneColour(run.Kind).Shape, FillOf(run.Kind, writer));
    }
    const QRect bar = ShapeRect(row, TBarShape::Bar);
    for (const std::int32_t x : columns.Boundaries) {
      APainter.fillRect(QRect(area.left() + x, bar.top(), 1, bar.height()), kPassBoundary);
    }
    APainter.setPen(QPen(kTornMark, 2));
    for (const std::int32_t x : columns.Torn) {
      // Reaches two pixels to either side of the column where the pass begins, so that a torn pass
      // one column wide can still be seen.
      APainter.drawRect(QRect(area.left() + x - 2, row.top() + 1, 5, kLaneHeight - 3));
    }
    if (writer) {
      PaintFills(APainter, stretches, row, AFrom, ATo);
    }
  }
  APainter.setPen(kFrame);
  // Drawn after the rows, which would cover it. A one-pixel outline comes out a pixel larger than
  // its rectangle, hence the -1.
  APainter.drawRect(area.adjusted(0, 0, -1, -1));
}

void TLanesView::PaintFills(QPainter& APainter, std::span<const TStretch> AStretches,
                            const QRect& ARow, std::int64_t AFrom, std::int64_t ATo) const {
  const QFontMetrics metrics(font());
  const QRect bar = ShapeRect(ARow, TBarShape::Bar);
  APainter.setPen(Qt::white);
  for (const TStretch& stretch : AStretches) {
    // ColumnsOf would clip a stretch outside the view to the column at the edge, so those are
    // passed over first.
    if (stretch.Kind != TStretchKind::Inside || stretch.End < AFrom || stretch.Begin > ATo) {
      continue;
    }
    // Inside the bar's own columns, clear of a boundary at either end.
    const auto [first, last] = ColumnsOf(stretch, AFrom, ATo, ARow.width());
    // A bar over columns 10 to 59 leaves 12 to 57 for the label, two free at each end.
    const QRect room(ARow.left() + first + 2, bar.top(), last - first - 3, bar.height());
    const QString label = QString("fill %1").arg(stretch.Fill);
    const QRect ink = metrics.tightBoundingRect(label);
    // A label that does not fit is left out, not cut. For the narrowest bars the room's width is
    // negative, which fails the same test.
    if (ink.width() <= room.width() && ink.height() <= room.height()) {
      APainter.drawText(room, Qt::AlignCenter, label);
    }
  }
}

void TLanesView::PaintLinks(QPainter& APainter, std::int64_t AFrom, std::int64_t ATo) const {
  std::vector<TLetInLink> links = Timeline().Links(AFrom, ATo);
  if (links.size() > kMaxLinks) {
    // In order of arrival, so that erasing from the front keeps the latest.
    std::ranges::sort(links, {}, &TLetInLink::Arrive);
    links.erase(links.begin(), links.end() - static_cast<std::ptrdiff_t>(kMaxLinks));
  }
  const QRect area = LanesArea();
  // Taken in a row that starts at 0, so that its top and bottom can be added to any LaneTop.
  const QRect bar = ShapeRect(QRect(0, 0, 1, kLaneHeight), TBarShape::Bar);
  const double perNs = static_cast<double>(area.width()) / static_cast<double>(ATo - AFrom);
  const auto x = [&](std::int64_t ATime) {
    return area.left() + static_cast<double>(ATime - AFrom) * perNs;
  };
  APainter.setRenderHint(QPainter::Antialiasing, true);
  for (const TLetInLink& link : links) {
    const bool wakesWriter = IsWriterLane(link.To);
    APainter.setPen(QPen(wakesWriter ? kWakesWriter : kAdmitsBatch, 1.4));
    // An arrow that began before the view starts at its left edge instead of running across the
    // names.
    const QPointF start(std::max(x(link.Time), static_cast<double>(area.left())),
                        LaneTop(link.From) + kLaneHeight / 2.0);
    // Ends on the side of the target's bar that faces the source: the top when it comes from a
    // lane above, just below the bottom when it comes from one beneath.
    const QPointF end(x(link.Arrive),
                      LaneTop(link.To) + (link.To > link.From ? bar.top() : bar.bottom() + 1));
    APainter.drawLine(start, end);
    // A small head at the worker let in.
    const double dy = link.To > link.From ? -4 : 4;
    QPainterPath head;
    head.moveTo(end);
    head.lineTo(end + QPointF(-3, dy));
    head.lineTo(end + QPointF(3, dy));
    head.closeSubpath();
    APainter.fillPath(head, APainter.pen().color());
  }
  APainter.setRenderHint(QPainter::Antialiasing, false);
}

void TLanesView::PaintAxis(QPainter& APainter) const {
  const QRect area = LanesArea();
  APainter.setPen(palette().windowText().color());
  constexpr std::int32_t kTicks = 5;
  for (std::int32_t tick = 0; tick <= kTicks; ++tick) {
    const std::int32_t x = area.left() + area.width() * tick / kTicks;
    APainter.drawLine(x, area.top() - 4, x, area.top());
    // Before the latest time shown: "now" live, the moment frozen at.
    const std::int64_t ago = FLatest - FUntil + FSpan * (kTicks - tick) / kTicks;
    const QString text = ago != 0 ? "-" + FormatSpan(ago) : Frozen() ? "frozen" : "now";
    const Qt::Alignment align = tick == 0        ? Qt::AlignLeft
                                : tick == kTicks ? Qt::AlignRight
                                                 : Qt::AlignHCenter;
    // The first label starts at its tick and the last ends there, so neither sticks out beyond the
    // lanes; the others are centred.
    const std::int32_t left = tick == 0 ? x : tick == kTicks ? x - 80 : x - 40;
    APainter.drawText(QRect(left, 0, 80, kAxisHeight - 4),
                      static_cast<int>((align | Qt::AlignBottom).toInt()), text);
  }
}

void TLanesView::PaintLegend(QPainter& APainter) const {
  const QFontMetrics metrics(font());
  std::int32_t x = kNameWidth;
  std::int32_t y = ScrollArea().bottom() + 6;
  const auto item = [&](const std::function<void(const QRect&)>& APaintSwatch,
                        const QString& AText) {
    // Wraps to the next line rather than run past the edge.
    const std::int32_t textWidth = metrics.horizontalAdvance(AText);
    // The first item of a line is not wrapped, so one too wide for any line leaves no empty line
    // before it.
    if (x > kNameWidth && x + 24 + textWidth > width() - kRightMargin) {
      x = kNameWidth;
      y += kLegendLine;
    }
    APaintSwatch(QRect(x, y + 1, 18, kLegendLine - 2));
    APainter.setPen(palette().windowText().color());
    x += 22;
    APainter.drawText(QRect(x, y, textWidth + 2, kLegendLine), Qt::AlignVCenter, AText);
    x += textWidth + 14;
  };
  const auto shape = [&](TStretchKind AKind, bool AWriter = false) {
    // The kind and the writer flag are captured by copy, as the returned lambda outlives this
    // call's parameters.
    return [&APainter, AKind, AWriter](const QRect& ASwatch) {
      PaintShape(APainter, ASwatch, LaneColour(AKind).Shape, FillOf(AKind, AWriter));
    };
  };
  const auto filled = [&](const QColor& AColour) {
    return [&APainter, AColour](const QRect& ASwatch) {
      const QRect box = ShapeRect(ASwatch, TBarShape::Bar);
      APainter.fillRect(box, AColour);
      // The frame makes the white swatch for blank columns visible on a light window.
      APainter.setPen(kSwatchFrame);
      APainter.drawRect(box.adjusted(0, 0, -1, -1));
    };
  };
  for (const TLaneColour& colour : LaneColours()) {
    item(shape(colour.Kind), colour.Meaning);
    // The writer's colour has no entry in LaneColours, so its swatch is added beside the readers'
    // one.
    if (colour.Kind == TStretchKind::Inside) {
      item(shape(TStretchKind::Inside, true), "writer filling");
    }
  }
  item(
      [&](const QRect& ASwatch) {
        shape(TStretchKind::Inside)(ASwatch);
        const QRect bar = ShapeRect(ASwatch, TBarShape::Bar);
        APainter.fillRect(QRect(bar.center().x(), bar.top(), 1, bar.height()), kPassBoundary);
      },
      "a pass ends, the next begins (dark: passes too short to part)");
  item(
      [&](const QRect& ASwatch) {
        APainter.setPen(QPen(kTornMark, 2));
        APainter.drawRect(
            QRect(ASwatch.center().x() - 2, ASwatch.top() + 1, 5, ASwatch.height() - 3));
      },
      "torn pass");
  item(filled(kWakesWriter), "a leaving lets a writer in");
  item(filled(kAdmitsBatch), "a writer's release admits a reader");
  item(filled(kBlank), "blank: older than the lanes keep");
}

}  // namespace rwdemo
