// TLabRecorder: the consumer of a lab's recording. It drains the lab's rings
// into a timeline and keeps the figures a run is judged by.
//
// Figures count from the last Restart (or the recorder's making). A wait
// still open counts at its length so far: a writer starved for the whole
// run shows as one long wait, not as none.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "experiment/lab.h"
#include "experiment/lab_figures.h"
#include "experiment/timeline.h"

namespace rwdemo {

class TLabRecorder {
 public:
  // ALab must outlive the recorder.
  TLabRecorder(TLab& ALab, TRetention ARetention, std::size_t ACapacity);

  // Moves what the lab has recorded into the timeline. One thread only.
  void Update();
  // Figures count from now.
  void Restart();
  [[nodiscard]] TLabFigures Figures() const;

  [[nodiscard]] const TTimeline& Timeline() const noexcept { return FTimeline; }

 private:
  TLab& FLab;
  TTimeline FTimeline;
  std::vector<TTraceEvent> FDrained;
  TLabTotals FBaseline;
  std::int64_t FStart = 0;
  // The writer's finished waits since Restart, in nanoseconds.
  std::vector<std::int64_t> FWriterWaits;
  // When each writer asked for the lock it waits for, from its steps; -1: not waiting.
  std::array<std::int64_t, kMaxWriters> FWriterAsked{-1, -1, -1};
  std::int64_t FLongestReaderWait = 0;
};

}  // namespace rwdemo
