#include "experiment/timeline.h"

#include <algorithm>

namespace rwdemo {

namespace {

bool IsWriter(std::int32_t ALane) { return ALane == kWriterLane; }

// The first step of ASteps at or after ATime.
auto FirstFrom(const std::deque<TTraceEvent>& ASteps, std::int64_t ATime) {
  return std::ranges::lower_bound(ASteps, ATime, {}, &TTraceEvent::Time);
}

}  // namespace

void TTimeline::Add(std::span<const TTraceEvent> AEvents) {
  const std::size_t laneCapacity = std::max<std::size_t>(FCapacity / kLaneCount, 1);
  for (const TTraceEvent& event : AEvents) {
    if (event.Lane >= kLaneCount) {
      continue;
    }
    std::deque<TTraceEvent>& lane = FLanes[event.Lane];
    if (lane.size() == laneCapacity) {
      if (FRetention == TRetention::KeepFirst) {
        ++FRefused;
        continue;
      }
      lane.pop_front();
    }
    lane.push_back(event);
  }
}

std::pair<std::int32_t, std::int64_t> TTimeline::LastLeaving(std::int32_t ALane, std::int64_t AFrom,
                                                             std::int64_t ATo) const {
  std::pair<std::int32_t, std::int64_t> last{-1, 0};
  for (std::int32_t other = 0; other < kLaneCount; ++other) {
    if (IsWriter(other) == IsWriter(ALane)) {
      continue;
    }
    const auto& steps = FLanes[static_cast<std::size_t>(other)];
    // Walk back from ATo to the latest Out in range.
    for (auto it = std::ranges::upper_bound(steps, ATo, {}, &TTraceEvent::Time);
         it != steps.begin();) {
      --it;
      if (it->Time < AFrom) {
        break;
      }
      if (it->Step == TTraceStep::Out) {
        if (last.first < 0 || it->Time > last.second) {
          last = {other, it->Time};
        }
        break;
      }
    }
  }
  return last;
}

std::vector<TStretch> TTimeline::Stretches(std::int32_t ALane, std::int64_t AFrom,
                                           std::int64_t ATo) const {
  std::vector<TStretch> stretches;
  const auto& steps = FLanes.at(static_cast<std::size_t>(ALane));
  auto it = FirstFrom(steps, AFrom);
  if (it != steps.begin()) {
    --it;  // the step whose stretch runs into the range
  }
  for (; it != steps.end() && it->Time <= ATo; ++it) {
    const auto next = std::next(it);
    const bool open = next == steps.end();
    const std::int64_t end = open ? ATo : next->Time;
    switch (it->Step) {
      case TTraceStep::Ask:
        if (!open && next->Step != TTraceStep::In) {
          break;  // a step was dropped: leave the gap blank
        }
        if (const auto [from, leftAt] = LastLeaving(ALane, it->Time, end); from >= 0) {
          stretches.push_back({TStretchKind::Waiting, it->Time, leftAt});
          stretches.push_back({TStretchKind::LetIn, leftAt, end});
        } else {
          stretches.push_back({TStretchKind::Waiting, it->Time, end});
        }
        break;
      case TTraceStep::In:
        if (!open && next->Step != TTraceStep::Out) {
          break;
        }
        stretches.push_back({TStretchKind::Inside, it->Time, end, it->Fill, !open && next->Torn});
        break;
      case TTraceStep::Out:
        if (!open && next->Step != TTraceStep::Ask) {
          break;
        }
        stretches.push_back({TStretchKind::Pausing, it->Time, end});
        break;
    }
  }
  return stretches;
}

std::vector<TLetInLink> TTimeline::Links(std::int64_t AFrom, std::int64_t ATo) const {
  std::vector<TLetInLink> links;
  for (std::int32_t lane = 0; lane < kLaneCount; ++lane) {
    const auto& steps = FLanes[static_cast<std::size_t>(lane)];
    for (auto it = FirstFrom(steps, AFrom); it != steps.end() && it->Time <= ATo; ++it) {
      if (it->Step != TTraceStep::In || it == steps.begin() ||
          std::prev(it)->Step != TTraceStep::Ask) {
        continue;
      }
      if (const auto [from, leftAt] = LastLeaving(lane, std::prev(it)->Time, it->Time); from >= 0) {
        links.push_back({from, lane, leftAt, it->Time});
      }
    }
  }
  return links;
}

}  // namespace rwdemo
