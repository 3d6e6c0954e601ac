// The step window's colour per thread, one place for the source's markers,
// the thread rows and the lanes' names: readers in cool colours, writers in
// warm ones, as the lab draws readers blue and the writer red.
#pragma once

#include <QColor>
#include <array>

#include "experiment/step/step_shape.h"

namespace rwdemo {

inline QColor StepThreadColour(bool AWriter, int AIndex) {
  static const std::array<QColor, kMaxStepReaders> readers{
      QColor(0x2f, 0x6f, 0xc4), QColor(0x1f, 0x8a, 0x4c), QColor(0x7a, 0x3f, 0xb0)};
  static const std::array<QColor, kMaxStepWriters> writers{QColor(0xb8, 0x3a, 0x3a),
                                                           QColor(0xc0, 0x6a, 0x10)};
  return AWriter ? writers[static_cast<std::size_t>(AIndex) % writers.size()]
                 : readers[static_cast<std::size_t>(AIndex) % readers.size()];
}

}  // namespace rwdemo
