// TStarvationWatch: follows a run with one writer, step by step, and tells
// when its last state closes a cycle of starvation: the state was seen
// before, the writer waited in every state since, a reader got in, and
// every thread that stayed ready took a step. The search finds such cycles
// in its graph of states; a replayed schedule shows one this way.
#pragma once

#include <cstdint>
#include <vector>

#include "experiment/step/step_run.h"

namespace rwdemo {

class TStarvationWatch {
 public:
  // After the run starts (AThread -1), then after each step, by AThread.
  void Observe(const TStepRun& ARun, int AThread);
  [[nodiscard]] bool Closed() const { return FClosed; }

 private:
  struct TPoint {
    std::vector<std::uint32_t> Key;
    bool WriterWaits = false;
    std::vector<bool> Ready;
    int Thread = -1;
    bool ReaderEntered = false;
  };
  [[nodiscard]] bool FairCycleFrom(std::size_t AStart) const;

  std::vector<TPoint> FPoints;
  bool FClosed = false;
};

}  // namespace rwdemo
