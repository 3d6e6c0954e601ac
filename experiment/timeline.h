// TTimeline: the steps a lab has recorded, lane by lane, and what they mean
// drawn out: the stretches each worker spent waiting, let in, inside and
// pausing, and who let whom in.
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
  // Let in (the worker that held it out has left) but not running yet.
  LetIn,
  // Inside: reading or writing.
  Inside,
  // Between leaving and the next ask.
  Pausing,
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
  // letting the writer in, the writer's leaving letting its batch in.
  [[nodiscard]] std::vector<TLetInLink> Links(std::int64_t AFrom, std::int64_t ATo) const;

 private:
  // The latest time another lane of the other kind left in [AFrom, ATo], and
  // which lane; lane -1 when none did.
  [[nodiscard]] std::pair<std::int32_t, std::int64_t> LastLeaving(std::int32_t ALane,
                                                                  std::int64_t AFrom,
                                                                  std::int64_t ATo) const;

  TRetention FRetention;
  std::size_t FCapacity;
  std::uint64_t FRefused = 0;
  std::vector<std::deque<TTraceEvent>> FLanes = std::vector<std::deque<TTraceEvent>>(kLaneCount);
};

}  // namespace rwdemo
