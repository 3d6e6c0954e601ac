#include "lab/lanes_view.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <string>

#include "lab/lane_columns.h"
#include "lab/lane_palette.h"

namespace rwdemo {

namespace {

constexpr std::int32_t kNameWidth = 78;
constexpr std::int32_t kRightMargin = 12;
constexpr std::int32_t kAxisHeight = 20;
constexpr std::int32_t kLaneHeight = 22;
constexpr std::int32_t kBarInset = 4;
constexpr std::int32_t kLegendLine = 20;
constexpr std::int32_t kLegendHeight = 2 * kLegendLine + 8;
// Arrows beyond this many in view would hide the lanes: the latest are drawn.
constexpr std::size_t kMaxLinks = 400;

// "2 ms", "500 µs", "1.5 s": a time for the axis.
QString FormatSpan(std::int64_t ANs) {
  if (ANs >= 1'000'000'000) {
    return QString::number(static_cast<double>(ANs) / 1e9, 'g', 3) + " s";
  }
  if (ANs >= 1'000'000) {
    return QString::number(static_cast<double>(ANs) / 1e6, 'g', 3) + " ms";
  }
  return QString::number(static_cast<double>(ANs) / 1e3, 'g', 3) + QString::fromUtf8(" µs");
}

}  // namespace

TLanesView::TLanesView(const TTimeline& ATimeline, QWidget* AParent)
    : QWidget(AParent), FTimeline(ATimeline), FSpan(100'000'000) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName("Lanes: what each worker does over time");
}

QSize TLanesView::sizeHint() const { return {960, minimumSizeHint().height()}; }

QSize TLanesView::minimumSizeHint() const {
  return {480, kAxisHeight + kLaneCount * kLaneHeight + kLegendHeight + 8};
}

void TLanesView::ShowUntil(std::int64_t ANow) {
  FNow = ANow;
  update();
}

void TLanesView::SetSpan(std::int64_t ASpanNs) {
  FSpan = std::max<std::int64_t>(ASpanNs, 1000);
  update();
}

QRect TLanesView::LanesArea() const {
  return {kNameWidth, kAxisHeight, std::max(width() - kNameWidth - kRightMargin, 1),
          kLaneCount * kLaneHeight};
}

std::int32_t TLanesView::LaneTop(std::int32_t ALane) const {
  return LanesArea().top() + ALane * kLaneHeight;
}

void TLanesView::paintEvent(QPaintEvent* /*AEvent*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.fillRect(LanesArea(), kBlank);
  const std::int64_t to = FNow;
  const std::int64_t from = to - FSpan;
  PaintLanes(painter, from, to);
  PaintLinks(painter, from, to);
  PaintAxis(painter);
  PaintLegend(painter);
}

void TLanesView::PaintLanes(QPainter& APainter, std::int64_t AFrom, std::int64_t ATo) const {
  const QRect area = LanesArea();
  for (std::int32_t lane = 0; lane < kLaneCount; ++lane) {
    const std::int32_t top = LaneTop(lane);
    APainter.setPen(palette().windowText().color());
    APainter.drawText(QRect(4, top, kNameWidth - 8, kLaneHeight), Qt::AlignVCenter | Qt::AlignLeft,
                      QString::fromStdString(LaneName(lane)));
    if (lane % 2 == 1) {
      APainter.fillRect(QRect(area.left(), top, area.width(), kLaneHeight),
                        QColor(0xf6, 0xf7, 0xf9));
    }
    const bool writer = IsWriterLane(lane);
    const TLaneColumns columns =
        ToColumns(FTimeline.Stretches(lane, AFrom, ATo), AFrom, ATo, area.width());
    for (const TColumnRun& run : columns.Runs) {
      const bool inside = run.Kind == TStretchKind::Inside;
      const QColor colour = inside && writer ? kWriterInside : LaneColour(run.Kind);
      // Pauses sit lower and thinner: the passes stand out.
      const std::int32_t inset = run.Kind == TStretchKind::Pausing ? kBarInset + 5 : kBarInset;
      const QRect bar(area.left() + run.Left, top + inset, run.Width, kLaneHeight - 2 * inset);
      APainter.fillRect(bar, colour);
      if (writer && inside && run.Width > 40) {
        APainter.setPen(Qt::white);
        APainter.drawText(bar, Qt::AlignCenter, QString("fill %1").arg(run.Fill));
      }
    }
    APainter.setPen(QPen(kTornMark, 2));
    for (const std::int32_t x : columns.Torn) {
      const std::int32_t left = area.left() + x;
      APainter.drawRect(QRect(left - 2, top + 1, 5, kLaneHeight - 3));
    }
  }
  APainter.setPen(QColor(0xc0, 0xc4, 0xcc));
  APainter.drawRect(area.adjusted(0, 0, -1, -1));
}

void TLanesView::PaintLinks(QPainter& APainter, std::int64_t AFrom, std::int64_t ATo) const {
  std::vector<TLetInLink> links = FTimeline.Links(AFrom, ATo);
  if (links.size() > kMaxLinks) {
    std::ranges::sort(links, {}, &TLetInLink::Arrive);
    links.erase(links.begin(), links.end() - static_cast<std::ptrdiff_t>(kMaxLinks));
  }
  const QRect area = LanesArea();
  const double perNs = static_cast<double>(area.width()) / static_cast<double>(ATo - AFrom);
  const auto x = [&](std::int64_t ATime) {
    return area.left() + static_cast<double>(ATime - AFrom) * perNs;
  };
  APainter.setRenderHint(QPainter::Antialiasing, true);
  for (const TLetInLink& link : links) {
    const bool wakesWriter = IsWriterLane(link.To);
    APainter.setPen(QPen(wakesWriter ? kWakesWriter : kAdmitsBatch, 1.4));
    const QPointF start(std::max(x(link.Time), static_cast<double>(area.left())),
                        LaneTop(link.From) + kLaneHeight / 2.0);
    const QPointF end(
        x(link.Arrive),
        LaneTop(link.To) + (link.To > link.From ? kBarInset : kLaneHeight - kBarInset));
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
    const std::int64_t ago = FSpan * (kTicks - tick) / kTicks;
    const QString text = ago == 0 ? QString("now") : "-" + FormatSpan(ago);
    const Qt::Alignment align = tick == 0        ? Qt::AlignLeft
                                : tick == kTicks ? Qt::AlignRight
                                                 : Qt::AlignHCenter;
    const std::int32_t left = tick == 0 ? x : tick == kTicks ? x - 80 : x - 40;
    APainter.drawText(QRect(left, 0, 80, kAxisHeight - 4),
                      static_cast<int>((align | Qt::AlignBottom).toInt()), text);
  }
}

void TLanesView::PaintLegend(QPainter& APainter) const {
  const QFontMetrics metrics(font());
  std::int32_t x = kNameWidth;
  std::int32_t y = LanesArea().bottom() + 8;
  const auto item = [&](const QColor& AColour, const QString& AText, bool AOutline = false) {
    // Wraps to a second line rather than run past the edge.
    if (x > kNameWidth && x + 18 + metrics.horizontalAdvance(AText) > width() - kRightMargin) {
      x = kNameWidth;
      y += kLegendLine;
    }
    const QRect swatch(x, y + 3, 14, 12);
    if (AOutline) {
      APainter.setPen(QPen(AColour, 2));
      APainter.drawRect(swatch.adjusted(3, 0, -3, 0));
    } else {
      APainter.fillRect(swatch, AColour);
      APainter.setPen(QColor(0xa0, 0xa4, 0xaa));
      APainter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    APainter.setPen(palette().windowText().color());
    x += 18;
    APainter.drawText(QRect(x, y, metrics.horizontalAdvance(AText) + 2, 18), Qt::AlignVCenter,
                      AText);
    x += metrics.horizontalAdvance(AText) + 14;
  };
  for (const TLaneColour& colour : LaneColours()) {
    item(colour.Fill, colour.Meaning);
  }
  item(kWriterInside, "writer filling");
  item(kTornMark, "torn pass", true);
  item(kWakesWriter, "last reader out wakes the writer");
  item(kAdmitsBatch, "writer's release admits a reader");
  item(kBlank, "blank: nothing recorded (before the lab, or steps dropped)");
}

}  // namespace rwdemo
