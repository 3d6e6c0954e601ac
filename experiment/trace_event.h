// TTraceEvent: one step of one worker, as the lab records it.
//
// Each worker has a lane: readers 0 to 9 are lanes 0 to 9, writers 0 to 2
// are lanes 10 to 12. A pass is three steps: it asks for the lock, is let in,
// and leaves; the time from leaving to the next ask is its pause. A worker
// that stops making passes (switched off, or the lab ending) says so once,
// and one held at the lab's gate while the lock is changed says so when it
// gets through. Times are nanoseconds since the lab began.
#pragma once

#include <cstdint>
#include <string>

#include "workers/worker_constants.h"
#include "workers/worker_names.h"

namespace rwdemo {

enum class TTraceStep : std::uint8_t {
  // About to ask for the lock.
  Ask,
  // Inside: the lock has let it in.
  In,
  // About to give the lock back.
  Out,
  // Makes no more passes until its next Ask: switched off, or the lab ends.
  Off,
  // Held at the lab's gate, from this step's time to the next Ask, while
  // the lab changed its lock.
  Held,
};

struct TTraceEvent {
  std::int64_t Time = 0;
  // The writer's In and Out: the fill's number.
  std::uint32_t Fill = 0;
  std::uint8_t Lane = 0;
  TTraceStep Step = TTraceStep::Ask;
  // A reader's Out: the pass was torn, its samples coming from more than one
  // fill.
  bool Torn = false;
  // Steps of this lane were lost (a full ring) between the one before and
  // this one.
  bool LostBefore = false;
};

inline constexpr std::int32_t kFirstWriterLane = kReaderCount;
inline constexpr std::int32_t kLaneCount = kReaderCount + kMaxWriters;

[[nodiscard]] constexpr bool IsWriterLane(std::int32_t ALane) noexcept {
  return ALane >= kFirstWriterLane;
}
[[nodiscard]] constexpr std::int32_t WriterLane(std::int32_t AWriter) noexcept {
  return kFirstWriterLane + AWriter;
}

// "Reader#3", "Writer", "Writer#2": the threads' own names.
[[nodiscard]] inline std::string LaneName(std::int32_t ALane) {
  return IsWriterLane(ALane) ? WriterName(ALane - kFirstWriterLane) : ReaderName(ALane);
}

}  // namespace rwdemo
