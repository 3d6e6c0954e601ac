#include "lab/lock_state_view.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace rwdemo {

namespace {

struct TStateBox {
  TLockState State;
  QRectF Box;
  QColor Pale;
  QColor Lit;
  const char* Title;
  const char* Detail;
};

// The four states two by two, reading on the right, writing below; room on
// the left for the labels of the arrows between the left pair.
const std::array<TStateBox, 4>& Boxes() {
  static const std::array<TStateBox, 4> boxes{{
      {TLockState::Free,
       {70, 10, 140, 50},
       {0xee, 0xf6, 0xee},
       {0x7c, 0xc4, 0x7c},
       "free",
       "no readers, no writer"},
      {TLockState::ReadHeld,
       {320, 10, 140, 50},
       {0xe8, 0xef, 0xf9},
       {0x6e, 0x9c, 0xdc},
       "read-held by n",
       "no writer"},
      {TLockState::WriterWaits,
       {320, 160, 140, 50},
       {0xfc, 0xf1, 0xdc},
       {0xf0, 0xb0, 0x40},
       "writer waits",
       "for n readers, m queued"},
      {TLockState::WriteHeld,
       {70, 160, 140, 50},
       {0xf8, 0xe2, 0xdf},
       {0xe0, 0x78, 0x6c},
       "write-held",
       "m readers queued"},
  }};
  return boxes;
}

const TStateBox& BoxOf(TLockState AState) { return Boxes()[static_cast<std::size_t>(AState)]; }

// An arrow from AFrom to ATo with its label at ALabelAt.
void Arrow(QPainter& APainter, QPointF AFrom, QPointF ATo, const QString& ALabel, QPointF ALabelAt,
           const QColor& AColour = QColor(0x55, 0x5a, 0x64), bool AAlignRight = false) {
  APainter.setPen(QPen(AColour, 1.3));
  APainter.drawLine(AFrom, ATo);
  const QPointF along = ATo - AFrom;
  const double length = std::hypot(along.x(), along.y());
  const QPointF unit = along / length;
  const QPointF normal(-unit.y(), unit.x());
  QPainterPath head;
  head.moveTo(ATo);
  head.lineTo(ATo - unit * 8 + normal * 4);
  head.lineTo(ATo - unit * 8 - normal * 4);
  head.closeSubpath();
  APainter.fillPath(head, AColour);
  APainter.setPen(AColour.darker(120));
  const QRectF label = AAlignRight ? QRectF(ALabelAt.x() - 200, ALabelAt.y(), 200, 30)
                                   : QRectF(ALabelAt.x(), ALabelAt.y(), 200, 30);
  const Qt::Alignment align = (AAlignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
  APainter.drawText(label, static_cast<int>(align.toInt()), ALabel);
}

}  // namespace

TLockState StateOf(const TLockSnapshot& ASnapshot) noexcept {
  if (ASnapshot.WritersInside > 0) {
    return TLockState::WriteHeld;
  }
  if (ASnapshot.WritersWaiting > 0) {
    return TLockState::WriterWaits;
  }
  return ASnapshot.ReadersInside > 0 ? TLockState::ReadHeld : TLockState::Free;
}

TLockStateView::TLockStateView(QWidget* AParent) : QWidget(AParent) {
  setAccessibleName("The lock's states");
}

QSize TLockStateView::sizeHint() const { return minimumSizeHint(); }
QSize TLockStateView::minimumSizeHint() const { return {480, 290}; }

void TLockStateView::Show(const TLockSnapshot& ASnapshot, TLockChoice ALock) {
  FSnapshot = ASnapshot;
  FLock = ALock;
  const TLockState state = StateOf(ASnapshot);
  setAccessibleDescription(QString("Now: %1; readers inside %2, queued %3")
                               .arg(BoxOf(state).Title)
                               .arg(ASnapshot.ReadersInside)
                               .arg(ASnapshot.ReadersWaiting));
  update();
}

void TLockStateView::paintEvent(QPaintEvent* /*AEvent*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QFont small = font();
  small.setPointSizeF(font().pointSizeF() * 0.85);
  const TLockState now = StateOf(FSnapshot);

  // The diagram's arrows first, under the boxes.
  painter.setFont(small);
  const QColor batch(0xe0, 0x7b, 0x00);
  Arrow(painter, {210, 26}, {320, 26}, "BeginRead", {230, 10});
  Arrow(painter, {320, 46}, {210, 46}, "last EndRead", {225, 47});
  Arrow(painter, {190, 60}, {190, 160}, "BeginWrite,\nnone inside", {195, 76});
  Arrow(painter, {90, 160}, {90, 60}, "EndWrite,\nm = 0", {85, 95}, QColor(0x55, 0x5a, 0x64), true);
  Arrow(painter, {390, 60}, {390, 160}, "BeginWrite:\nwaits (blocks)", {395, 85});
  Arrow(painter, {320, 186}, {210, 186}, "last reader out\nwakes the writer", {222, 187});
  Arrow(painter, {210, 165}, {330, 60}, "EndWrite, m > 0:\nadmits all m at once", {276, 112},
        batch);

  // The boxes, the current one lit and with its counts.
  for (const TStateBox& box : Boxes()) {
    const bool lit = box.State == now;
    painter.setPen(QPen(lit ? QColor(0x20, 0x24, 0x2c) : QColor(0xa8, 0xac, 0xb4), lit ? 2.5 : 1));
    painter.setBrush(lit ? box.Lit : box.Pale);
    painter.drawRoundedRect(box.Box, 7, 7);
    QFont title = font();
    title.setBold(lit);
    painter.setFont(title);
    painter.setPen(palette().windowText().color());
    painter.drawText(box.Box.adjusted(6, 5, -6, -26), Qt::AlignHCenter | Qt::AlignTop, box.Title);
    painter.setFont(small);
    painter.drawText(box.Box.adjusted(6, 26, -6, -4), Qt::AlignHCenter | Qt::AlignTop, box.Detail);
  }
  painter.setBrush(Qt::NoBrush);

  // The counts under the diagram.
  painter.setFont(font());
  painter.setPen(palette().windowText().color());
  const QString writer = FSnapshot.WritersInside > 0    ? "inside"
                         : FSnapshot.WritersWaiting > 0 ? "waiting"
                                                        : "not asking";
  painter.drawText(QRectF(10, 220, 470, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QString("Now: n = %1 readers inside, m = %2 queued, writer %3")
                       .arg(FSnapshot.ReadersInside)
                       .arg(FSnapshot.ReadersWaiting)
                       .arg(writer));

  painter.setFont(small);
  const QString note =
      FLock == TLockChoice::WriterFirst
          ? QString(
                "BeginRead and BeginWrite block; EndRead and EndWrite never do. A second "
                "writer waits for the first one's EndWrite.")
          : QString(
                "These states are the program's lock's. Under %1 the counts are what the "
                "passes report.")
                .arg(FLock == TLockChoice::ReaderFirst ? "std::shared_mutex" : "no lock");
  painter.drawText(QRectF(10, 242, 470, 44), Qt::AlignLeft | Qt::TextWordWrap, note);
}

}  // namespace rwdemo
