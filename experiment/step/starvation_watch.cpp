/*
 * Records a point for each observed state and looks for an earlier point with the same key, from
 * which a fair cycle leads to the newest. Once such a cycle is found, the watch stays closed.
 */
#include "experiment/step/starvation_watch.h"

namespace rwdemo {

void TStarvationWatch::Observe(const TStepRun& ARun, int AThread) {
  TPoint point{
      ARun.Key(), ARun.WriterWaits(), {}, AThread, AThread >= 0 && ARun.ReaderEnteredLastStep()};
  for (int thread = 0; thread < ARun.ThreadCount(); ++thread) {
    point.Ready.push_back(ARun.CanTake(thread));
  }
  FPoints.push_back(std::move(point));
  // Other shapes are recorded but never searched, so FClosed stays false for them.
  if (ARun.Shape().Writers != 1 || ARun.Shape().Passes != 0) {
    return;
  }
  for (std::size_t start = 0; start + 1 < FPoints.size() && !FClosed; ++start) {
    FClosed = FPoints[start].Key == FPoints.back().Key && FairCycleFrom(start);
  }
}

bool TStarvationWatch::FairCycleFrom(std::size_t AStart) const {
  bool readerIn = false;
  const std::size_t threads = FPoints.back().Ready.size();
  std::vector<bool> alwaysReady(threads, true);
  std::vector<bool> stepped(threads, false);
  for (std::size_t at = AStart; at < FPoints.size(); ++at) {
    const TPoint& point = FPoints[at];
    if (!point.WriterWaits) {
      return false;
    }
    for (std::size_t thread = 0; thread < threads; ++thread) {
      alwaysReady[thread] = alwaysReady[thread] && point.Ready[thread];
    }
    // The step that led to AStart came before the cycle and does not count. Skipping it also keeps
    // the first point's thread, -1, from being used as an index.
    if (at > AStart) {
      readerIn = readerIn || point.ReaderEntered;
      stepped[static_cast<std::size_t>(point.Thread)] = true;
    }
  }
  for (std::size_t thread = 0; thread < threads; ++thread) {
    // A thread that was ready throughout but never stepped was merely passed over by the schedule,
    // so the cycle would not be fair.
    if (alwaysReady[thread] && !stepped[thread]) {
      return false;
    }
  }
  return readerIn;
}

}  // namespace rwdemo
