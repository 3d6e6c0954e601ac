/*
 * Turns the stretches of a lane, given in time, into what is drawn in each pixel column. ToColumns
 * marks the columns with the highest rank that touches them, notes torn passes and the joints
 * between passes on the way, and then gathers equal neighbours into runs. The stretches must come
 * in order, since a joint is found by comparing a pass with the one before it.
 */
#include "lab/lane_columns.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rwdemo {

namespace {

// Which kind a shared column shows; 0 is a blank column.
std::uint8_t Rank(TStretchKind AKind) {
  switch (AKind) {
    case TStretchKind::Lost:
      return 7;
    case TStretchKind::Inside:
      return 6;
    case TStretchKind::LetIn:
      return 5;
    case TStretchKind::Waiting:
      return 4;
    case TStretchKind::Held:
      return 3;
    case TStretchKind::Pausing:
      return 2;
    case TStretchKind::Off:
      return 1;
  }
  return 0;
}

// The inverse of Rank and indexed by it, so the two must change together. Entry 0 only fills the
// place of the blank rank, which ToColumns leaves out.
constexpr std::array<TStretchKind, 8> kByRank{
    TStretchKind::Off,     TStretchKind::Off,   TStretchKind::Pausing, TStretchKind::Held,
    TStretchKind::Waiting, TStretchKind::LetIn, TStretchKind::Inside,  TStretchKind::Lost};

}  // namespace

TColumnSpan ColumnsOf(const TStretch& AStretch, std::int64_t AFrom, std::int64_t ATo,
                      std::int32_t AWidth) {
  // With 100 columns over 200 ns, a stretch from 50 to 60 ns after AFrom takes columns 25 to 29:
  // ending on the edge of column 30, it does not touch it.
  const double perNs = static_cast<double>(AWidth) / static_cast<double>(ATo - AFrom);
  const auto column = [&](std::int64_t ATime) {
    return static_cast<double>(ATime - AFrom) * perNs;
  };
  const auto lastColumn = static_cast<double>(AWidth - 1);
  const auto first =
      static_cast<std::int32_t>(std::clamp(std::floor(column(AStretch.Begin)), 0.0, lastColumn));
  const auto last =
      static_cast<std::int32_t>(std::clamp(std::ceil(column(AStretch.End)) - 1, 0.0, lastColumn));
  // A stretch of no length on a column's edge gets a last one below its first; this gives it the
  // first.
  return {first, std::max(first, last)};
}

TLaneColumns ToColumns(std::span<const TStretch> AStretches, std::int64_t AFrom, std::int64_t ATo,
                       std::int32_t AWidth) {
  TLaneColumns lane;
  if (AWidth <= 0 || ATo <= AFrom) {
    return lane;
  }
  const auto width = static_cast<std::size_t>(AWidth);
  std::vector<std::uint8_t> ranks(width, 0);
  // Where a pass begins with the one before it in that column or the last.
  std::vector<std::uint8_t> parted(width, 0);
  // Not -1, which would make a pass starting in column 0 look joined to one before it.
  std::int32_t previousPassLast = -2;
  for (const TStretch& stretch : AStretches) {
    if (stretch.End < AFrom || stretch.Begin > ATo) {
      continue;
    }
    const auto [first, last] = ColumnsOf(stretch, AFrom, ATo, AWidth);
    const std::uint8_t rank = Rank(stretch.Kind);
    for (std::int32_t x = first; x <= last; ++x) {
      std::uint8_t& at = ranks[static_cast<std::size_t>(x)];
      at = std::max(at, rank);
    }
    if (stretch.Kind != TStretchKind::Inside) {
      continue;
    }
    // After a pass ending in column 9, one beginning in 9 or 10 is parted from it; one beginning
    // in 11 has a gap and needs no line.
    if (first <= previousPassLast + 1) {
      parted[static_cast<std::size_t>(first)] = 1;
    }
    previousPassLast = last;
    // Passes come in order, so comparing with the last column kept is enough to list each once.
    if (stretch.Torn && (lane.Torn.empty() || lane.Torn.back() != first)) {
      lane.Torn.push_back(first);
    }
  }
  // A line over a column that shows something else would part nothing.
  const std::uint8_t inside = Rank(TStretchKind::Inside);
  for (std::size_t x = 0; x < width; ++x) {
    if (parted[x] != 0 && ranks[x] == inside) {
      lane.Boundaries.push_back(static_cast<std::int32_t>(x));
    }
  }
  for (std::size_t x = 0; x < width;) {
    std::size_t end = x + 1;
    while (end < width && ranks[end] == ranks[x]) {
      ++end;
    }
    if (ranks[x] != 0) {
      lane.Runs.push_back(
          {kByRank[ranks[x]], static_cast<std::int32_t>(x), static_cast<std::int32_t>(end - x)});
    }
    x = end;
  }
  return lane;
}

}  // namespace rwdemo
