// The colours and shapes of the lanes and their legend, one place for both.
#pragma once

#include <QColor>
#include <array>
#include <cstdint>

#include "experiment/timeline.h"

namespace rwdemo {

// How a stretch is drawn in its lane.
enum class TBarShape : std::uint8_t {
  // Most of the lane's height: the worker is in a pass.
  Bar,
  // Low and thin: between passes, so that the passes stand out.
  Thin,
  // A dotted line: no passes at all.
  Dotted,
  // The lane's whole height, hatched: no state but a hole in what is known.
  Hatched,
};

struct TLaneColour {
  TStretchKind Kind;
  QColor Fill;
  TBarShape Shape;
  const char* Meaning;
};

// In TStretchKind's order.
inline const std::array<TLaneColour, 7>& LaneColours() {
  static const std::array<TLaneColour, 7> colours{{
      {TStretchKind::Waiting, QColor(0xe8, 0x8a, 0x1a), TBarShape::Bar, "waiting for the lock"},
      {TStretchKind::LetIn, QColor(0xf2, 0xd3, 0x4b), TBarShape::Bar, "let in, not yet running"},
      {TStretchKind::Inside, QColor(0x2f, 0x6f, 0xc4), TBarShape::Bar, "inside: reading"},
      {TStretchKind::Pausing, QColor(0xc9, 0xce, 0xd6), TBarShape::Thin, "pausing"},
      {TStretchKind::Held, QColor(0x7f, 0x8f, 0xa6), TBarShape::Bar,
       "held while the lock is changed"},
      {TStretchKind::Off, QColor(0x6a, 0x70, 0x79), TBarShape::Dotted, "off: making no passes"},
      {TStretchKind::Lost, QColor(0x50, 0x50, 0x50), TBarShape::Hatched,
       "steps lost: what it did is not known"},
  }};
  return colours;
}

inline const TLaneColour& LaneColour(TStretchKind AKind) {
  return LaneColours()[static_cast<std::size_t>(AKind)];
}

// The writer's passes stand apart from the readers'.
inline const QColor kWriterInside{0xb8, 0x3a, 0x3a};
inline const QColor kTornMark{0xe0, 0x10, 0x10};
// Lost steps' hatching lies over this.
inline const QColor kLostGround{0xd4, 0xd4, 0xd4};
// The line between passes back to back: dark over the pass's colour, so
// that a run of them reads as a darker bar, unlike any state's colour.
inline const QColor kPassBoundary{0x08, 0x18, 0x38, 0xa0};
// Who let whom in: a leaving that lets a writer in, a writer's release
// admitting readers.
inline const QColor kWakesWriter{0x7a, 0x3f, 0xb0};
inline const QColor kAdmitsBatch{0x1f, 0x8a, 0x4c};
inline const QColor kBlank{Qt::white};

}  // namespace rwdemo
