// TLabFigures: what a lab run is judged by, and how it is written out: a
// small table for people, one JSON object for scripts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "experiment/experiment_options.h"

namespace rwdemo {

struct TWaitFigures {
  double P50Ms = 0;
  double P99Ms = 0;
  double MaxMs = 0;
};

// Waits count when they end within the figures' time, each at its whole
// length, and so do those still open, at their length so far. The
// percentiles come from the lab's histogram (experiment/wait_histogram.h):
// never low, at most 1.6 % high, and never above the longest, which is
// exact.
struct TLabFigures {
  double Seconds = 0;
  double ReaderPassesPerSecond = 0;
  // The writers' waits, open ones included, and how many of them are open.
  std::uint64_t WriterWaits = 0;
  std::uint64_t WriterWaitsOpen = 0;
  // None when no writer has asked for the lock.
  std::optional<TWaitFigures> WriterWait;
  // None when no reader has asked for the lock.
  std::optional<TWaitFigures> ReaderWait;
  double ReaderWaitMaxMs = 0;
  // The fills whose writers' waits ended: WriterWaits - WriterWaitsOpen.
  std::uint64_t Fills = 0;
  std::uint64_t TornPasses = 0;
  // Steps lost from the trace: to full rings, and to a full timeline.
  std::uint64_t DroppedEvents = 0;
};

// The figures as a small table, one per line, for people.
[[nodiscard]] std::string FormatFiguresTable(const TLabFigures& AFigures);
// The same as one JSON object, for scripts, with the settings of ARun.
[[nodiscard]] std::string FormatFiguresJson(const TExperimentOptions& ARun,
                                            const TLabFigures& AFigures);

}  // namespace rwdemo
