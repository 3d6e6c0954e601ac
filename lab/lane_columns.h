// ToColumns: a lane's stretches as the pixel columns that show them.
//
// Each column takes the most telling kind that touches it (lost steps over
// inside over let in over waiting over held over pausing over off), so a
// stretch far shorter than a pixel still shows as one column, and drawing a
// lane costs one rectangle per run of equal columns whatever the number of
// stretches: at most its width.
//
// Passes back to back would merge into one bar: where a pass begins with the
// pass before it still shown in the column to its left, or where two passes
// or more begin in one column, that column is a boundary, drawn as a thin
// line. A run of boundaries is passes too short to part at this span.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "experiment/timeline.h"

namespace rwdemo {

struct TColumnRun {
  TStretchKind Kind = TStretchKind::Waiting;
  std::int32_t Left = 0;
  std::int32_t Width = 0;
};

struct TLaneColumns {
  // Left to right; columns no stretch touches are left out (blank).
  std::vector<TColumnRun> Runs;
  // The columns of torn passes, each once.
  std::vector<std::int32_t> Torn;
  // The columns where a pass is parted from the one before, left to right.
  std::vector<std::int32_t> Boundaries;
};

// The first and last of AWidth columns spanning [AFrom, ATo] that AStretch
// touches, clipped to them; a stretch within one column takes that one.
// AWidth > 0 and ATo > AFrom.
struct TColumnSpan {
  std::int32_t First = 0;
  std::int32_t Last = 0;
};
[[nodiscard]] TColumnSpan ColumnsOf(const TStretch& AStretch, std::int64_t AFrom, std::int64_t ATo,
                                    std::int32_t AWidth);

// AStretches (a lane's, in order) mapped onto AWidth columns spanning
// [AFrom, ATo].
[[nodiscard]] TLaneColumns ToColumns(std::span<const TStretch> AStretches, std::int64_t AFrom,
                                     std::int64_t ATo, std::int32_t AWidth);

}  // namespace rwdemo
