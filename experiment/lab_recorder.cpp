#include "experiment/lab_recorder.h"

#include <algorithm>
#include <cmath>

namespace rwdemo {

namespace {

constexpr double kNanosecondsPerMs = 1e6;

// The nearest-rank percentile of ASorted, which is not empty.
std::int64_t Percentile(const std::vector<std::int64_t>& ASorted, double APercent) {
  const auto rank =
      static_cast<std::size_t>(std::ceil(APercent / 100.0 * static_cast<double>(ASorted.size())));
  return ASorted[std::clamp<std::size_t>(rank, 1, ASorted.size()) - 1];
}

}  // namespace

TLabRecorder::TLabRecorder(TLab& ALab, TRetention ARetention, std::size_t ACapacity)
    : FLab(ALab), FTimeline(ARetention, ACapacity) {
  Restart();
}

void TLabRecorder::Update() {
  FDrained.clear();
  FLab.Drain(FDrained);
  for (const TTraceEvent& event : FDrained) {
    if (!IsWriterLane(event.Lane)) {
      continue;
    }
    std::int64_t& asked = FWriterAsked[static_cast<std::size_t>(event.Lane - kFirstWriterLane)];
    if (event.Step == TTraceStep::Ask) {
      asked = event.Time;
    } else if (event.Step == TTraceStep::In && asked >= 0) {
      if (asked >= FStart) {
        FWriterWaits.push_back(event.Time - asked);
      }
      asked = -1;
    }
  }
  FTimeline.Add(FDrained);
  FLongestReaderWait = std::max(FLongestReaderWait, FLab.TakeLongestReaderWait());
}

void TLabRecorder::Restart() {
  FBaseline = FLab.Totals();
  FStart = FLab.Now();
  FWriterWaits.clear();
  FLongestReaderWait = 0;
  (void)FLab.TakeLongestReaderWait();
}

TLabFigures TLabRecorder::Figures() const {
  const std::int64_t now = FLab.Now();
  const TLabTotals totals = FLab.Totals();
  TLabFigures figures;
  figures.Seconds = static_cast<double>(now - FStart) / 1e9;
  if (figures.Seconds > 0) {
    figures.ReaderPassesPerSecond =
        static_cast<double>(totals.ReaderPasses - FBaseline.ReaderPasses) / figures.Seconds;
  }
  figures.Fills = totals.Fills - FBaseline.Fills;
  figures.TornPasses = totals.TornPasses - FBaseline.TornPasses;
  figures.DroppedEvents = totals.DroppedEvents - FBaseline.DroppedEvents + FTimeline.Refused();

  std::vector<std::int64_t> waits = FWriterWaits;
  for (std::int32_t lane = kFirstWriterLane; lane < kLaneCount; ++lane) {
    if (const std::int64_t asked = FLab.OpenAskTime(lane); asked >= 0) {
      waits.push_back(now - std::max(asked, FStart));
    }
  }
  if (!waits.empty()) {
    std::ranges::sort(waits);
    figures.WriterWait =
        TWaitFigures{static_cast<double>(Percentile(waits, 50)) / kNanosecondsPerMs,
                     static_cast<double>(Percentile(waits, 99)) / kNanosecondsPerMs,
                     static_cast<double>(waits.back()) / kNanosecondsPerMs};
  }
  std::int64_t longestReaderWait = FLongestReaderWait;
  for (std::int32_t lane = 0; lane < kFirstWriterLane; ++lane) {
    if (const std::int64_t asked = FLab.OpenAskTime(lane); asked >= 0) {
      longestReaderWait = std::max(longestReaderWait, now - std::max(asked, FStart));
    }
  }
  figures.ReaderWaitMaxMs = static_cast<double>(longestReaderWait) / kNanosecondsPerMs;
  return figures;
}

}  // namespace rwdemo
