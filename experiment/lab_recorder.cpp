#include "experiment/lab_recorder.h"

#include <algorithm>

namespace rwdemo {

namespace {

constexpr double kNanosecondsPerMs = 1e6;

double Ms(std::int64_t ANanoseconds) {
  return static_cast<double>(ANanoseconds) / kNanosecondsPerMs;
}

}  // namespace

TLabRecorder::TLabRecorder(TLab& ALab, TRetention ARetention, std::size_t ACapacity)
    : FLab(ALab), FTimeline(ARetention, ACapacity) {
  Restart();
}

void TLabRecorder::Update() {
  FDrained.clear();
  FLab.Drain(FDrained);
  FTimeline.Add(FDrained);
  // Read after the drain: a lane losing steps now lost them after every
  // step just taken in (a step pushed since waits for the next frame).
  for (std::int32_t lane = 0; lane < kLaneCount; ++lane) {
    FTimeline.SetDropping(lane, FLab.Dropping(lane));
  }
}

void TLabRecorder::Restart() {
  FBaseline = FLab.Totals();
  FStart = FLab.Now();
  for (const auto& [waits, since] : {std::pair{&FLab.ReaderWaits(), FReaderWaits.get()},
                                     std::pair{&FLab.WriterWaits(), FWriterWaits.get()}}) {
    (void)waits->TakeLongest();
    since->Before = waits->Counts();
    since->Longest = 0;
  }
}

TLabRecorder::TWaitSummary TLabRecorder::Summarize(TWaitHistogram& AWaits, TWaitsSince& ASince,
                                                   std::int32_t AFirstLane, std::int32_t AEndLane,
                                                   std::int64_t ANow) {
  // The ended waits first, then their longest, then the open ones: the lab
  // raises the longest and clears a wait's ask before it counts the wait,
  // so none counted is missing from the longest or also seen open.
  TWaitCounts waits = AWaits.Counts().Since(ASince.Before);
  ASince.Longest = std::max(ASince.Longest, AWaits.TakeLongest());
  TWaitSummary summary;
  summary.Ended = waits.Total();
  std::int64_t longest = ASince.Longest;
  for (std::int32_t lane = AFirstLane; lane < AEndLane; ++lane) {
    if (const std::int64_t asked = FLab.OpenAskTime(lane); asked >= 0) {
      waits.Add(ANow - asked);
      longest = std::max(longest, ANow - asked);
      ++summary.Open;
    }
  }
  if (summary.Ended + summary.Open > 0) {
    summary.Figures = TWaitFigures{Ms(std::min(waits.Percentile(50), longest)),
                                   Ms(std::min(waits.Percentile(99), longest)), Ms(longest)};
  }
  return summary;
}

TLabFigures TLabRecorder::Figures() {
  const std::int64_t now = FLab.Now();
  const TLabTotals totals = FLab.Totals();
  TLabFigures figures;
  figures.Seconds = static_cast<double>(now - FStart) / 1e9;
  if (figures.Seconds > 0) {
    figures.ReaderPassesPerSecond =
        static_cast<double>(totals.ReaderPasses - FBaseline.ReaderPasses) / figures.Seconds;
  }
  figures.TornPasses = totals.TornPasses - FBaseline.TornPasses;
  figures.DroppedEvents = totals.DroppedEvents - FBaseline.DroppedEvents + FTimeline.Refused();

  const TWaitSummary writers =
      Summarize(FLab.WriterWaits(), *FWriterWaits, kFirstWriterLane, kLaneCount, now);
  // A fill is counted as its writer's wait ends: the same fills.
  figures.Fills = writers.Ended;
  figures.WriterWaits = writers.Ended + writers.Open;
  figures.WriterWaitsOpen = writers.Open;
  figures.WriterWait = writers.Figures;

  const TWaitSummary readers =
      Summarize(FLab.ReaderWaits(), *FReaderWaits, 0, kFirstWriterLane, now);
  figures.ReaderWait = readers.Figures;
  figures.ReaderWaitMaxMs = readers.Figures ? readers.Figures->MaxMs : 0;
  return figures;
}

}  // namespace rwdemo
