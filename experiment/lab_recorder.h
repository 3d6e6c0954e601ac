// TLabRecorder: the consumer of a lab's recording. It drains the lab's rings
// into a timeline and keeps the figures a run is judged by.
//
// Figures count from the last Restart (or the recorder's making), from the
// lab's counts alone, never from the steps: a step dropped from a full ring
// changes no figure. A wait counts when it ends after Restart, at its whole
// length; one still open counts at its length so far: a writer starved for
// the whole run shows as one long wait, not as none.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "experiment/lab.h"
#include "experiment/lab_figures.h"
#include "experiment/timeline.h"
#include "experiment/wait_histogram.h"

namespace rwdemo {

class TLabRecorder {
 public:
  // ALab must outlive the recorder.
  TLabRecorder(TLab& ALab, TRetention ARetention, std::size_t ACapacity);

  // Moves what the lab has recorded into the timeline. One thread only.
  void Update();
  // Figures count from now.
  void Restart();
  // The same thread as Update. It takes the lab's longest waits as it goes.
  [[nodiscard]] TLabFigures Figures();

  [[nodiscard]] const TTimeline& Timeline() const noexcept { return FTimeline; }

 private:
  // One kind of worker's waits: the lab's counts at Restart, and the longest
  // wait since, taken from the lab as it goes.
  struct TWaitsSince {
    TWaitCounts Before;
    std::int64_t Longest = 0;
  };
  struct TWaitSummary {
    // Waits ended since Restart, and those still open.
    std::uint64_t Ended = 0;
    std::uint64_t Open = 0;
    // None without a wait.
    std::optional<TWaitFigures> Figures;
  };
  // AWaits' waits since ASince's Restart, and those still open at ANow on
  // lanes AFirstLane up to AEndLane.
  [[nodiscard]] TWaitSummary Summarize(TWaitHistogram& AWaits, TWaitsSince& ASince,
                                       std::int32_t AFirstLane, std::int32_t AEndLane,
                                       std::int64_t ANow);

  TLab& FLab;
  TTimeline FTimeline;
  std::vector<TTraceEvent> FDrained;
  TLabTotals FBaseline;
  std::int64_t FStart = 0;
  // Held apart: some 30 KB each.
  const std::unique_ptr<TWaitsSince> FReaderWaits = std::make_unique<TWaitsSince>();
  const std::unique_ptr<TWaitsSince> FWriterWaits = std::make_unique<TWaitsSince>();
};

}  // namespace rwdemo
