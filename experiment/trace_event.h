// TTraceEvent: one step of one worker, as the lab records it.
//
// Each worker has a lane: readers 0 to 9 are lanes 0 to 9, the writer is
// lane 10. A pass is three steps: it asks for the lock, is let in, and
// leaves; the time from leaving to the next ask is its pause. Times are
// nanoseconds since the lab began.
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
};

inline constexpr std::int32_t kWriterLane = kReaderCount;
inline constexpr std::int32_t kLaneCount = kReaderCount + 1;

// "Reader#3", "Writer": the threads' own names.
[[nodiscard]] inline std::string LaneName(std::int32_t ALane) {
  return ALane == kWriterLane ? std::string(kWriterName) : ReaderName(ALane);
}

}  // namespace rwdemo
