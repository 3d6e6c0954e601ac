// ToColumns: a lane's stretches as the pixel columns that show them.
//
// Each column takes the most telling kind that touches it (lost steps over
// inside over let in over waiting over held over pausing over off), so a stretch far shorter than a
// pixel still shows as one column, and drawing a lane costs one rectangle per run of equal columns
// whatever the number of stretches: at most its width.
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
  // Inside: the fill of the first stretch in the run (the writer's).
  std::uint32_t Fill = 0;
};

struct TLaneColumns {
  // Left to right; columns no stretch touches are left out (blank).
  std::vector<TColumnRun> Runs;
  // The columns of torn passes, each once.
  std::vector<std::int32_t> Torn;
};

// AStretches mapped onto AWidth columns spanning [AFrom, ATo].
[[nodiscard]] TLaneColumns ToColumns(std::span<const TStretch> AStretches, std::int64_t AFrom,
                                     std::int64_t ATo, std::int32_t AWidth);

}  // namespace rwdemo
