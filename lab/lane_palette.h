// The colours of the lanes and their legend, one place for both.
#pragma once

#include <QColor>
#include <array>

#include "experiment/timeline.h"

namespace rwdemo {

struct TLaneColour {
  TStretchKind Kind;
  QColor Fill;
  const char* Meaning;
};

inline const std::array<TLaneColour, 7>& LaneColours() {
  static const std::array<TLaneColour, 7> colours{{
      {TStretchKind::Waiting, QColor(0xe8, 0x8a, 0x1a), "waiting for the lock"},
      {TStretchKind::LetIn, QColor(0xf2, 0xd3, 0x4b), "let in, not yet running"},
      {TStretchKind::Inside, QColor(0x2f, 0x6f, 0xc4), "inside: reading / writing"},
      {TStretchKind::Pausing, QColor(0xd9, 0xdd, 0xe3), "pausing"},
      {TStretchKind::Held, QColor(0x9a, 0xa0, 0xa8), "held while the lock is changed"},
      {TStretchKind::Off, QColor(0xf0, 0xf1, 0xf3), "off: making no passes"},
      {TStretchKind::Lost, QColor(0x60, 0x60, 0x60), "steps lost"},
  }};
  return colours;
}

inline QColor LaneColour(TStretchKind AKind) {
  return LaneColours()[static_cast<std::size_t>(AKind)].Fill;
}

// The writer's passes stand apart from the readers'.
inline const QColor kWriterInside{0xb8, 0x3a, 0x3a};
inline const QColor kTornMark{0xe0, 0x10, 0x10};
// Who let whom in: the last reader out waking the writer, the writer's
// release admitting its batch.
inline const QColor kWakesWriter{0x7a, 0x3f, 0xb0};
inline const QColor kAdmitsBatch{0x1f, 0x8a, 0x4c};
inline const QColor kBlank{Qt::white};

}  // namespace rwdemo
