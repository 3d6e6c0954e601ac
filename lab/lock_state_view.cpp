/*
 * Draws a lock's state diagram and lights the box that the counts match. Show does the thinking:
 * it turns a snapshot into a state through StateOf, and builds the heading, the counts line, the
 * notes and the accessible description from it. paintEvent then draws from those stored fields
 * alone, so nothing on screen changes until the next Show. The diagram's geometry is fixed by the
 * constants below, and the helpers draw edges, loops and labels in that same coordinate space,
 * unscaled when the widget grows.
 */
#include "lab/lock_state_view.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

#include "lab/lane_palette.h"

namespace rwdemo {

namespace {

constexpr int kWidth = 560;
constexpr double kBoxWidth = 130;
constexpr double kBoxHeight = 46;
// The boxes' two columns and two rows; room on the left for the label of
// the arrow up, on the right for the labels of the loops.
constexpr double kLeft = 60;
// The left boxes end at 60 + 130 = 190, which leaves a gap of 110 between the columns for the
// horizontal arrows and their labels.
constexpr double kRight = 300;
constexpr double kTop = 26;
constexpr double kBottom = 162;
// The 38 below the lower boxes holds the loops hanging under them and their two-line labels, which
// start 2 down and are 32 high. The counts line thus starts at 162 + 46 + 38 = 246.
constexpr double kCountsTop = kBottom + kBoxHeight + 38;
constexpr double kNotesTop = kCountsTop + 22;
constexpr int kNoteLines = 4;
constexpr double kNoteLine = 15;

struct TStateBox {
  TLockState State;
  QRectF Box;
  QColor Pale;
  QColor Lit;
  const char* Title;
  const char* Detail;
};

// The four states two by two, reading on the right, writing below.
const std::array<TStateBox, 4>& Boxes() {
  // The entries stand in the order of TLockState's enumerators, because BoxOf uses the state's
  // value as the index. A state added or moved there needs the same change here. The table is
  // built once, on the first call.
  static const std::array<TStateBox, 4> boxes{{
      {TLockState::Free,
       {kLeft, kTop, kBoxWidth, kBoxHeight},
       {0xee, 0xf6, 0xee},
       {0x7c, 0xc4, 0x7c},
       "free",
       "no readers, no writer"},
      {TLockState::ReadHeld,
       {kRight, kTop, kBoxWidth, kBoxHeight},
       {0xe8, 0xef, 0xf9},
       {0x6e, 0x9c, 0xdc},
       "read-held by n",
       "no writer"},
      {TLockState::WriterWaits,
       {kRight, kBottom, kBoxWidth, kBoxHeight},
       {0xfc, 0xf1, 0xdc},
       {0xf0, 0xb0, 0x40},
       "writer waits",
       "for n readers, m queued"},
      {TLockState::WriteHeld,
       {kLeft, kBottom, kBoxWidth, kBoxHeight},
       {0xf8, 0xe2, 0xdf},
       {0xe0, 0x78, 0x6c},
       "write-held",
       "m readers queued"},
  }};
  return boxes;
}

const TStateBox& BoxOf(TLockState AState) { return Boxes()[static_cast<std::size_t>(AState)]; }

const QColor kEdge{0x55, 0x5a, 0x64};
// A call that queues the caller: the lanes' colour for waiting, darkened to
// be read as text.
const QColor kQueues{0xb3, 0x5f, 0x00};
const QColor kImpossible{0xc0, 0x10, 0x10};
const QColor kPending{0xb3, 0x5f, 0x00};

// Dashed: the call blocks; solid: it returns at once.
QPen EdgePen(const QColor& AColour, bool ADashed) {
  // Qt's pens are solid by default, so only the dashed case sets a style.
  QPen pen(AColour, 1.3);
  if (ADashed) {
    pen.setStyle(Qt::DashLine);
  }
  return pen;
}

// AUnit must have length 1, as the head's size is measured along it: 8 long and 4 to each side.
// With the tip at (300, 40) and AUnit (1, 0), the other corners are (292, 44) and (292, 36).
void ArrowHead(QPainter& APainter, QPointF ATip, QPointF AUnit, const QColor& AColour) {
  const QPointF normal(-AUnit.y(), AUnit.x());
  QPainterPath head;
  head.moveTo(ATip);
  head.lineTo(ATip - AUnit * 8 + normal * 4);
  head.lineTo(ATip - AUnit * 8 - normal * 4);
  head.closeSubpath();
  APainter.fillPath(head, AColour);
}

// The label of an edge, its lines at ALabel's top, left or right aligned.
void Label(QPainter& APainter, const QRectF& ALabel, const QString& AText, const QColor& AColour,
           Qt::Alignment AAlign = Qt::AlignLeft) {
  APainter.setPen(AColour.darker(120));
  APainter.drawText(ALabel, static_cast<int>((AAlign | Qt::AlignTop).toInt()), AText);
}

// An arrow from AFrom to ATo.
void Arrow(QPainter& APainter, QPointF AFrom, QPointF ATo, const QColor& AColour = kEdge,
           bool ADashed = false) {
  APainter.setPen(EdgePen(AColour, ADashed));
  APainter.drawLine(AFrom, ATo);
  const QPointF along = ATo - AFrom;
  // Dividing by the length gives ArrowHead its unit vector, so AFrom and ATo must not be the same
  // point.
  ArrowHead(APainter, ATo, along / std::hypot(along.x(), along.y()), AColour);
}

// A call that leaves the state as it is: a loop out of AFrom and back into
// ATo, bulging by ABulge (a vector away from the box).
void Loop(QPainter& APainter, QPointF AFrom, QPointF ATo, QPointF ABulge, const QColor& AColour,
          bool ADashed) {
  APainter.setPen(EdgePen(AColour, ADashed));
  APainter.setBrush(Qt::NoBrush);
  QPainterPath loop;
  loop.moveTo(AFrom);
  // Both control points are shifted by the same ABulge, so the curve reaches three quarters of it
  // at its middle: a bulge of 22 stands out 16.5.
  loop.cubicTo(AFrom + ABulge, ATo + ABulge, ATo);
  APainter.drawPath(loop);
  const double length = std::hypot(ABulge.x(), ABulge.y());
  // The curve arrives at ATo from its second control point, ATo + ABulge, so the head points along
  // -ABulge. ABulge must not be zero, since its length is the divisor.
  ArrowHead(APainter, ATo, -ABulge / length, AColour);
}

QString LockOnItsOwn(TLockChoice ALock) {
  switch (ALock) {
    case TLockChoice::WriterFirst:
      return "the program's lock";
    case TLockChoice::ReaderFirst:
      return "std::shared_mutex (prefers readers)";
    case TLockChoice::StrictWriterFirst:
      return "glibc rwlock (prefers writers)";
    case TLockChoice::None:
      return "no lock";
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets a
  // compiler warn when a new lock is not handled.
  return {};
}

// Who is inside at once, which no state of the program's lock allows.
QString Impossible(const TLockSnapshot& ASnapshot) {
  const auto many = [](std::int32_t ACount, const char* AOne, const char* AMany) {
    return QString("%1 %2").arg(ACount).arg(ACount == 1 ? AOne : AMany);
  };
  // Show calls this only when StateOf finds no state, so at least one writer is inside. Three
  // readers and one writer give "3 readers and 1 writer inside at once"; two writers alone give "2
  // writers inside at once".
  const QString writers = many(ASnapshot.WritersInside, "writer", "writers");
  return (ASnapshot.ReadersInside > 0
              ? many(ASnapshot.ReadersInside, "reader", "readers") + " and " + writers
              : writers) +
         " inside at once";
}

}  // namespace

// The order of the tests matters. Impossible counts go first, then a writer inside, then a writer
// waiting: one writer inside with two waiting is WriteHeld, not WriterWaits. Waiting readers do
// not affect the result.
std::optional<TLockState> StateOf(const TLockSnapshot& ASnapshot) noexcept {
  if (ASnapshot.WritersInside > 1 ||
      (ASnapshot.WritersInside == 1 && ASnapshot.ReadersInside > 0)) {
    return std::nullopt;
  }
  if (ASnapshot.WritersInside == 1) {
    return TLockState::WriteHeld;
  }
  // Readers inside are not asked for, so a writer still waiting after the last reader has left
  // also counts as WriterWaits.
  if (ASnapshot.WritersWaiting > 0) {
    return TLockState::WriterWaits;
  }
  return ASnapshot.ReadersInside > 0 ? TLockState::ReadHeld : TLockState::Free;
}

TLockStateView::TLockStateView(QWidget* AParent) : QWidget(AParent) {
  setAccessibleName("The lock's states");
  // Fills the heading, counts and description at once, so the view has something to paint and to
  // read out before its first real snapshot.
  Show({}, TLockChoice::WriterFirst);
}

QSize TLockStateView::sizeHint() const { return minimumSizeHint(); }
QSize TLockStateView::minimumSizeHint() const {
  // The height is 268 + 4 * 15 = 328, room for four lines of notes under the counts.
  return {kWidth, static_cast<int>(kNotesTop + kNoteLines * kNoteLine)};
}

void TLockStateView::Show(const TLockSnapshot& ASnapshot, TLockChoice ARunning,
                          std::optional<TLockChoice> AChangingTo) {
  FSnapshot = ASnapshot;
  FLit = StateOf(ASnapshot);
  FHeading =
      ARunning == TLockChoice::WriterFirst
          ? QString("The program's lock, running now")
          : QString("The program's lock's states: the lab runs %1 now").arg(LockOnItsOwn(ARunning));
  FCounts = QString("Now: readers %1 inside, %2 waiting; writers %3 inside, %4 waiting")
                .arg(ASnapshot.ReadersInside)
                .arg(ASnapshot.ReadersWaiting)
                .arg(ASnapshot.WritersInside)
                .arg(ASnapshot.WritersWaiting);
  FNotes.clear();
  const QColor text = palette().windowText().color();
  // Being asked to change to the lock already running is no change, so it adds no note.
  if (AChangingTo && *AChangingTo != ARunning) {
    FNotes.push_back({QString("Changing to %1: waiting for the passes inside to leave.")
                          .arg(LockOnItsOwn(*AChangingTo)),
                      kPending, true});
  }
  // An empty FLit is also the condition Impossible relies on for its wording.
  if (!FLit) {
    FNotes.push_back(
        {"The counts match no state of the program's lock: " + Impossible(ASnapshot) + ".",
         kImpossible, true});
  }
  // One of these two notes is added on each call, so FNotes is never empty; the notes above come
  // first and are drawn above it.
  if (ARunning == TLockChoice::WriterFirst) {
    FNotes.push_back(
        {"Dashed: the call blocks until the call in [brackets]; solid: it returns at "
         "once. A second writer waits for the first one's EndWrite.",
         text});
  } else {
    FNotes.push_back(
        {"The arrows are the program's lock's. A state is lit only where the counts "
         "match it.",
         text});
  }
  // The texts are passed to one arg call, which replaces all the places in a single pass, so a
  // percent sign inside one of them would not be taken for a place. FCounts and FHeading carry no
  // full stop of their own.
  QString description =
      QString("Lit: %1. %2. %3.").arg(FLit ? BoxOf(*FLit).Title : "none", FCounts, FHeading);
  for (const TNote& note : FNotes) {
    description += " " + note.Text;
  }
  setAccessibleDescription(description);
  update();
}

void TLockStateView::paintEvent(QPaintEvent* /*AEvent*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QFont bold = font();
  bold.setBold(true);
  QFont small = font();
  small.setPointSizeF(font().pointSizeF() * 0.85);
  const QColor text = palette().windowText().color();

  painter.setFont(bold);
  painter.setPen(text);
  painter.drawText(QRectF(0, 0, kWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, FHeading);

  // The arrows first, under the boxes; as the lanes colour them, the last
  // reader out waking the writer purple and the writer's release admitting
  // its batch green.
  painter.setFont(small);
  // The gap between the columns, 300 - 190 = 110, is the width in which the labels of the
  // horizontal arrows are centred.
  const double between = kRight - (kLeft + kBoxWidth);
  const double boxRight = kRight + kBoxWidth;
  // The two opposite arrows run 20 apart, at 40 and 60 down, each with its label on its outer
  // side.
  Arrow(painter, {kLeft + kBoxWidth, kTop + 14}, {kRight, kTop + 14});
  Label(painter, {kLeft + kBoxWidth, kTop - 2, between, 16}, "BeginRead", kEdge, Qt::AlignHCenter);
  Arrow(painter, {kRight, kTop + 34}, {kLeft + kBoxWidth, kTop + 34});
  Label(painter, {kLeft + kBoxWidth, kTop + 35, between, 16}, "last EndRead", kEdge,
        Qt::AlignHCenter);
  Loop(painter, {boxRight, kTop + 12}, {boxRight, kTop + 34}, {22, 0}, kEdge, false);
  Label(painter, {boxRight + 26, kTop + 4, 110, 32}, "BeginRead: n + 1\nEndRead: n - 1", kEdge);

  Arrow(painter, {kLeft + kBoxWidth - 20, kTop + kBoxHeight}, {kLeft + kBoxWidth - 20, kBottom});
  Label(painter, {kLeft + kBoxWidth - 14, kTop + kBoxHeight + 10, 90, 32},
        "BeginWrite,\nnone inside", kEdge);
  Arrow(painter, {kLeft + 20, kBottom}, {kLeft + 20, kTop + kBoxHeight});
  Label(painter, {0, kTop + kBoxHeight + 30, kLeft + 14, 32}, "EndWrite,\nm = 0", kEdge,
        Qt::AlignRight);

  Arrow(painter, {kRight + 80, kTop + kBoxHeight}, {kRight + 80, kBottom}, kEdge, true);
  Label(painter, {kRight + 86, kTop + kBoxHeight + 6, 170, 48},
        "BeginWrite bars new\nreaders; blocks\n[last EndRead]", kEdge);

  // Leftward from the waiting writer to write-held, at 188 down, below the diagonal that starts
  // from the same edge of the write-held box.
  Arrow(painter, {kRight, kBottom + 26}, {kLeft + kBoxWidth, kBottom + 26}, kWakesWriter);
  Label(painter, {kLeft + kBoxWidth, kBottom + 27, between, 32},
        "last reader out\nwakes the writer", kWakesWriter, Qt::AlignHCenter);

  Arrow(painter, {kLeft + kBoxWidth, kBottom + 4}, {kRight + 14, kTop + kBoxHeight}, kAdmitsBatch);
  Label(painter, {kLeft + kBoxWidth + 62, kTop + kBoxHeight + 58, 116, 48},
        "EndWrite, m > 0:\nadmits all m\nat once", kAdmitsBatch);

  // BeginRead behind a writer queues: the writer's preference.
  Loop(painter, {kRight + 94, kBottom + kBoxHeight}, {kRight + 114, kBottom + kBoxHeight}, {0, 20},
       kQueues, true);
  Label(painter, {kRight + 122, kBottom + kBoxHeight + 2, 140, 32},
        "BeginRead: queues,\nm + 1 [EndWrite]", kQueues);
  Loop(painter, {kLeft + 92, kBottom + kBoxHeight}, {kLeft + 112, kBottom + kBoxHeight}, {0, 20},
       kQueues, true);
  Label(painter, {0, kBottom + kBoxHeight + 2, kLeft + 86, 32},
        "BeginRead: queues,\nm + 1 [EndWrite]", kQueues, Qt::AlignRight);

  // The boxes, the one the counts match lit.
  for (const TStateBox& box : Boxes()) {
    // An empty FLit equals no state, so counts that match none leave all four boxes pale.
    const bool lit = FLit == box.State;
    painter.setPen(QPen(lit ? QColor(0x20, 0x24, 0x2c) : QColor(0xa8, 0xac, 0xb4), lit ? 2.5 : 1));
    painter.setBrush(lit ? box.Lit : box.Pale);
    painter.drawRoundedRect(box.Box, 7, 7);
    QFont title = font();
    title.setBold(lit);
    painter.setFont(title);
    painter.setPen(text);
    // The box is 46 high: the title gets the band from 4 to 22 and the detail the one from 25 to
    // 43, so they do not overlap.
    painter.drawText(box.Box.adjusted(6, 4, -6, -24), Qt::AlignHCenter | Qt::AlignTop, box.Title);
    painter.setFont(small);
    painter.drawText(box.Box.adjusted(4, 25, -4, -3), Qt::AlignHCenter | Qt::AlignTop, box.Detail);
  }
  painter.setBrush(Qt::NoBrush);

  painter.setFont(font());
  painter.setPen(text);
  painter.drawText(QRectF(0, kCountsTop, kWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, FCounts);

  double top = kNotesTop;
  for (const TNote& note : FNotes) {
    QFont noteFont = small;
    noteFont.setBold(note.Bold);
    painter.setFont(noteFont);
    painter.setPen(note.Colour);
    QRectF used;
    // drawText reports in used the space the wrapped text took, and the next note starts below it.
    // A note that wraps to three lines in a narrow font setting therefore pushes the rest down
    // instead of being overprinted.
    painter.drawText(QRectF(0, top, kWidth, height() - top), Qt::AlignLeft | Qt::TextWordWrap,
                     note.Text, &used);
    top += used.height();
  }
}

}  // namespace rwdemo
