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

constexpr std::array<TStretchKind, 8> kByRank{
    TStretchKind::Off,     TStretchKind::Off,   TStretchKind::Pausing, TStretchKind::Held,
    TStretchKind::Waiting, TStretchKind::LetIn, TStretchKind::Inside,  TStretchKind::Lost};

}  // namespace

TLaneColumns ToColumns(std::span<const TStretch> AStretches, std::int64_t AFrom, std::int64_t ATo,
                       std::int32_t AWidth) {
  TLaneColumns lane;
  if (AWidth <= 0 || ATo <= AFrom) {
    return lane;
  }
  const auto width = static_cast<std::size_t>(AWidth);
  std::vector<std::uint8_t> ranks(width, 0);
  std::vector<std::uint32_t> fills(width, 0);
  const double perNs = static_cast<double>(AWidth) / static_cast<double>(ATo - AFrom);
  const auto column = [&](std::int64_t ATime) {
    return static_cast<double>(ATime - AFrom) * perNs;
  };
  for (const TStretch& stretch : AStretches) {
    if (stretch.End < AFrom || stretch.Begin > ATo) {
      continue;
    }
    const auto first = static_cast<std::int32_t>(
        std::clamp(std::floor(column(stretch.Begin)), 0.0, static_cast<double>(AWidth - 1)));
    const auto last = std::max(
        first, static_cast<std::int32_t>(std::clamp(std::ceil(column(stretch.End)) - 1, 0.0,
                                                    static_cast<double>(AWidth - 1))));
    const std::uint8_t rank = Rank(stretch.Kind);
    for (std::int32_t x = first; x <= last; ++x) {
      const auto at = static_cast<std::size_t>(x);
      if (rank > ranks[at]) {
        ranks[at] = rank;
        fills[at] = stretch.Fill;
      }
    }
    if (stretch.Kind == TStretchKind::Inside && stretch.Torn &&
        (lane.Torn.empty() || lane.Torn.back() != first)) {
      lane.Torn.push_back(first);
    }
  }
  for (std::size_t x = 0; x < width;) {
    std::size_t end = x + 1;
    while (end < width && ranks[end] == ranks[x]) {
      ++end;
    }
    if (ranks[x] != 0) {
      lane.Runs.push_back({kByRank[ranks[x]], static_cast<std::int32_t>(x),
                           static_cast<std::int32_t>(end - x), fills[x]});
    }
    x = end;
  }
  return lane;
}

}  // namespace rwdemo
