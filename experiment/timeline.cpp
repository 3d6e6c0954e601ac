/*
 * Keeps the trace steps of each lane and works out from them what a worker was doing and whose
 * leaving let it in. Add stores the events and marks lanes that refused or forgot some; Stretches
 * and Links read them back. Both ask LetInBy for the leaving, which counts only if
 * OutsideThroughout finds the other excluding workers outside. The binary searches need each
 * lane's events added in time order.
 */
#include "experiment/timeline.h"

#include <algorithm>

namespace rwdemo {

namespace {

// Whether a worker on lane AOther holds one on ALane out of the lock: a
// writer excludes everyone, a reader only the writers.
bool Excludes(std::int32_t AOther, std::int32_t ALane) {
  return AOther != ALane && (IsWriterLane(AOther) || IsWriterLane(ALane));
}

// The first step of ASteps at or after ATime.
auto FirstFrom(const std::deque<TTraceEvent>& ASteps, std::int64_t ATime) {
  return std::ranges::lower_bound(ASteps, ATime, {}, &TTraceEvent::Time);
}

// The step that AStep is followed by when nothing is lost.
bool Follows(TTraceStep ABefore, TTraceStep AAfter) {
  // A pair not allowed here, such as Out then In with no Ask between, shows that steps are missing
  // even where LostBefore is not set.
  switch (ABefore) {
    case TTraceStep::Ask:
      return AAfter == TTraceStep::In;
    case TTraceStep::In:
      return AAfter == TTraceStep::Out;
    case TTraceStep::Out:
    case TTraceStep::Off:
      return AAfter == TTraceStep::Ask || AAfter == TTraceStep::Held || AAfter == TTraceStep::Off;
    case TTraceStep::Held:
      return AAfter == TTraceStep::Ask;
  }
  return false;
}

}  // namespace

void TTimeline::Add(std::span<const TTraceEvent> AEvents) {
  // The capacity is shared out evenly, with room for at least one step per lane however small
  // FCapacity is.
  const std::size_t laneCapacity = std::max<std::size_t>(FCapacity / kLaneCount, 1);
  for (const TTraceEvent& event : AEvents) {
    if (event.Lane >= kLaneCount) {
      continue;
    }
    std::deque<TTraceEvent>& lane = FLanes[event.Lane];
    if (lane.size() == laneCapacity) {
      // A full lane either refuses the new step or forgets its oldest; the flag set tells at which
      // end its record is incomplete.
      if (FRetention == TRetention::KeepFirst) {
        ++FRefused;
        FLaneRefused[event.Lane] = true;
        continue;
      }
      lane.pop_front();
      FLaneForgot[event.Lane] = true;
    }
    lane.push_back(event);
  }
}

TTimeline::TLeaving TTimeline::LetInBy(std::int32_t ALane, std::int64_t AAsked,
                                       std::int64_t AIn) const {
  // With an Ask at 10, an In at 50 and leavings at 20 and 40, the one at 40 is the candidate. On
  // equal times the lower lane stays.
  TLeaving last;
  for (std::int32_t other = 0; other < kLaneCount; ++other) {
    if (!Excludes(other, ALane)) {
      continue;
    }
    const auto& steps = FLanes[static_cast<std::size_t>(other)];
    // Walk back from AIn to the latest Out in range.
    for (auto it = std::ranges::upper_bound(steps, AIn, {}, &TTraceEvent::Time);
         it != steps.begin();) {
      --it;
      if (it->Time < AAsked) {
        break;
      }
      if (it->Step == TTraceStep::Out) {
        if (last.Lane < 0 || it->Time > last.Time) {
          last = {other, it->Time};
        }
        break;
      }
    }
  }
  if (last.Lane < 0) {
    return last;
  }
  // Proven only if no worker that excludes this one was inside from that
  // leaving until it went in, nor may have been in steps lost or forgotten.
  for (std::int32_t other = 0; other < kLaneCount; ++other) {
    // Another excluding worker that went in at 45 would break the claim for the leaving at 40, so
    // no leaving is returned.
    if (Excludes(other, ALane) && !OutsideThroughout(other, last.Time, AIn)) {
      return {};
    }
  }
  return last;
}

bool TTimeline::OutsideThroughout(std::int32_t ALane, std::int64_t AFrom, std::int64_t ATo) const {
  const auto& steps = FLanes[static_cast<std::size_t>(ALane)];
  auto it = std::ranges::upper_bound(steps, AFrom, {}, &TTraceEvent::Time);
  if (it != steps.begin()) {
    --it;  // where the worker stood at AFrom
  } else if (FLaneForgot[static_cast<std::size_t>(ALane)] ||
             (it != steps.end() && it->LostBefore)) {
    return false;  // what it did before its first step is not known
  }
  for (; it != steps.end() && it->Time <= ATo; ++it) {
    if (it->Step == TTraceStep::In) {
      return false;
    }
    const auto next = std::next(it);
    if (next == steps.end()) {
      return !FLaneRefused[static_cast<std::size_t>(ALane)] &&
             !FLaneDropping[static_cast<std::size_t>(ALane)];
    }
    // The next step is tested even when it comes after ATo: a gap before it could hide a visit
    // within the range.
    if (next->LostBefore || !Follows(it->Step, next->Step)) {
      return false;
    }
  }
  return true;
}

// Each step opens a stretch that ends at the next step, and stretches are not clipped: with Out at
// 5, Ask at 12 and In at 30, the range 10 to 20 gives a pause from 5 to 12 and a wait from 12 to
// 30.
std::vector<TStretch> TTimeline::Stretches(std::int32_t ALane, std::int64_t AFrom,
                                           std::int64_t ATo) const {
  std::vector<TStretch> stretches;
  const auto& steps = FLanes.at(static_cast<std::size_t>(ALane));
  const bool lostAfter = FLaneRefused.at(static_cast<std::size_t>(ALane)) ||
                         FLaneDropping.at(static_cast<std::size_t>(ALane));
  auto it = FirstFrom(steps, AFrom);
  if (it != steps.begin()) {
    --it;  // the step whose stretch runs into the range
  }
  for (; it != steps.end() && it->Time <= ATo; ++it) {
    const auto next = std::next(it);
    const bool open = next == steps.end();
    const std::int64_t end = open ? ATo : next->Time;
    // The last step is doubted when the lane has refused or is dropping steps, any other when the
    // step after it does not fit.
    if (open ? lostAfter : next->LostBefore || !Follows(it->Step, next->Step)) {
      stretches.push_back({TStretchKind::Lost, it->Time, end});
      continue;
    }
    switch (it->Step) {
      case TTraceStep::Ask:
        // An Ask at 10, a leaving at 40 and an In at 50 give Waiting from 10 to 40 and LetIn from
        // 40 to 50. A wait still open has no In to explain.
        if (const TLeaving by = open ? TLeaving{} : LetInBy(ALane, it->Time, end); by.Lane >= 0) {
          stretches.push_back({TStretchKind::Waiting, it->Time, by.Time});
          stretches.push_back({TStretchKind::LetIn, by.Time, end});
        } else {
          stretches.push_back({TStretchKind::Waiting, it->Time, end});
        }
        break;
      case TTraceStep::In:
        // Torn is read from the Out that closes the visit, so an open visit is not marked.
        stretches.push_back({TStretchKind::Inside, it->Time, end, it->Fill, !open && next->Torn});
        break;
      case TTraceStep::Out:
        stretches.push_back({TStretchKind::Pausing, it->Time, end});
        break;
      case TTraceStep::Off:
        stretches.push_back({TStretchKind::Off, it->Time, end});
        break;
      case TTraceStep::Held:
        stretches.push_back({TStretchKind::Held, it->Time, end});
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
      // Only an In right after its own Ask has a known wait to search. The test against begin must
      // come before std::prev.
      if (it->Step != TTraceStep::In || it->LostBefore || it == steps.begin() ||
          std::prev(it)->Step != TTraceStep::Ask) {
        continue;
      }
      if (const TLeaving by = LetInBy(lane, std::prev(it)->Time, it->Time); by.Lane >= 0) {
        links.push_back({by.Lane, lane, by.Time, it->Time});
      }
    }
  }
  return links;
}

}  // namespace rwdemo
