// TLabFigures: what a lab run is judged by, and how it is written out: a
// small table for people, one JSON object for scripts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rwdemo {

struct TWaitFigures {
  double P50Ms = 0;
  double P99Ms = 0;
  double MaxMs = 0;
};

struct TLabFigures {
  double Seconds = 0;
  double ReaderPassesPerSecond = 0;
  // None when the writer has not asked for the lock.
  std::optional<TWaitFigures> WriterWait;
  double ReaderWaitMaxMs = 0;
  std::uint64_t Fills = 0;
  std::uint64_t TornPasses = 0;
  // Steps lost from the trace: to full rings, and to a full timeline.
  std::uint64_t DroppedEvents = 0;
};

// The figures as a small table, one per line, for people.
[[nodiscard]] std::string FormatFiguresTable(const TLabFigures& AFigures);
// The same as one JSON object, for scripts.
[[nodiscard]] std::string FormatFiguresJson(const TLabFigures& AFigures);

}  // namespace rwdemo
