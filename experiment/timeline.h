// TTimeline: the steps a lab has recorded, lane by lane, and what they mean
// drawn out: the stretches each worker spent waiting, let in, inside and
// pausing, and who let whom in.
//
// It draws only what the steps prove. A wait still open is waiting, however
// many others leave meanwhile. A waiting worker was let in at another's
// leaving only when it went in after that, with no worker that excludes it
// inside in between, nor any such worker's steps lost or forgotten there (it
// might have been inside). Where a lane's steps were lost, its stretch is
// Lost, never the state before carried across.
//
// It keeps at most a fixed number of steps (ACapacity). Keeping the latest
// (for a live view) forgets the oldest; keeping the first (for a trace of a
// whole run) refuses the rest and counts them as dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "experiment/trace_event.h"

namespace rwdemo {

enum class TStretchKind : std::uint8_t {
  // Asked, and the lock has not let it in.
  Waiting,
  // Let in (the last worker that held it out has left, and it went in
  // after) but not running yet.
  LetIn,
  // Inside: reading or writing.
  Inside,
  // Between leaving and the next ask.
  Pausing,
  // Held at the lab's gate while the lab changed its lock.
  Held,
  // Making no passes: switched off, or the lab ending.
  Off,
  // The worker's steps here were lost: what it did is not known.
  Lost,
};

struct TStretch {
  TStretchKind Kind = TStretchKind::Waiting;
  std::int64_t Begin = 0;
  std::int64_t End = 0;
  // Inside: the writer's fill number.
  std::uint32_t Fill = 0;
  // Inside: a reader's torn pass.
  bool Torn = false;

  friend bool operator==(const TStretch&, const TStretch&) = default;
};

// Lane From left (gave the lock back) at Time, which let lane To in; To was
// inside at Arrive.
struct TLetInLink {
  std::int32_t From = 0;
  std::int32_t To = 0;
  std::int64_t Time = 0;
  std::int64_t Arrive = 0;

  friend bool operator==(const TLetInLink&, const TLetInLink&) = default;
};

enum class TRetention : std::uint8_t { KeepLatest, KeepFirst };

class TTimeline {
 public:
  TTimeline(TRetention ARetention, std::size_t ACapacity)
      : FRetention(ARetention), FCapacity(ACapacity) {}

  // Appends AEvents: each lane's steps in order, as TLab::Drain gives them.
  void Add(std::span<const TTraceEvent> AEvents);

  // Whether ALane's worker is losing steps now, past its last one here (its
  // ring full): its last stretch is then Lost, not carried on to the end.
  void SetDropping(std::int32_t ALane, bool ADropping) {
    FLaneDropping.at(static_cast<std::size_t>(ALane)) = ADropping;
  }

  // Steps refused since the timeline was made (KeepFirst).
  [[nodiscard]] std::uint64_t Refused() const noexcept { return FRefused; }
  [[nodiscard]] const std::deque<TTraceEvent>& Steps(std::int32_t ALane) const {
    return FLanes.at(static_cast<std::size_t>(ALane));
  }

  // ALane's stretches that overlap [AFrom, ATo]; a wait or pause still open
  // runs to ATo.
  [[nodiscard]] std::vector<TStretch> Stretches(std::int32_t ALane, std::int64_t AFrom,
                                                std::int64_t ATo) const;
  // Every let-in whose arrival lies in [AFrom, ATo]: the last reader out
  // letting a writer in, a writer's leaving letting its batch or the next
  // writer in.
  [[nodiscard]] std::vector<TLetInLink> Links(std::int64_t AFrom, std::int64_t ATo) const;

 private:
  struct TLeaving {
    std::int32_t Lane = -1;
    std::int64_t Time = 0;
  };
  // Who let ALane in, when it asked at AAsked and went in at AIn: the last
  // lane that excludes it to leave in between, provided that the steps show
  // none of them inside from then until AIn; none (Lane -1) otherwise.
  [[nodiscard]] TLeaving LetInBy(std::int32_t ALane, std::int64_t AAsked, std::int64_t AIn) const;
  // Whether ALane's steps prove its worker outside the lock all through
  // [AFrom, ATo]: not inside, and no step of it lost or forgotten there.
  [[nodiscard]] bool OutsideThroughout(std::int32_t ALane, std::int64_t AFrom,
                                       std::int64_t ATo) const;

  TRetention FRetention;
  std::size_t FCapacity;
  std::uint64_t FRefused = 0;
  std::vector<std::deque<TTraceEvent>> FLanes = std::vector<std::deque<TTraceEvent>>(kLaneCount);
  // KeepFirst: the lanes whose later steps were refused.
  std::vector<bool> FLaneRefused = std::vector<bool>(kLaneCount, false);
  // KeepLatest: the lanes whose older steps were forgotten.
  std::vector<bool> FLaneForgot = std::vector<bool>(kLaneCount, false);
  // The lanes losing steps now, after their last one here.
  std::vector<bool> FLaneDropping = std::vector<bool>(kLaneCount, false);
};

}  // namespace rwdemo
