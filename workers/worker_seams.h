// TWorkerSeams: how tests pace and watch the workers, and how the lab runs
// them. The program passes the defaults: a 10 ms pause, no hooks, no cycle.
#pragma once

#include <chrono>
#include <functional>
#include <span>

#include "workers/worker_constants.h"
#include "workers/worker_cycle.h"

namespace rwdemo {

struct TWorkerSeams {
  // The reader's pause before each pass.
  std::chrono::milliseconds Pause{kReaderPause};
  // Runs on the worker at the top of each cycle, before it idles: before the
  // reader's pause, before the writer's wait for a wake-up.
  std::function<void()> BeforeIdle;
  // Runs on the worker inside each pass, with its token (and a reader's
  // section) held: a reader's fresh samples, or an empty span for the writer.
  std::function<void(std::span<const double>)> DuringPass;
  // Runs on the worker as its body ends, after its last pass: a join that
  // returns has seen it.
  std::function<void()> AtEnd;
  // When set, idles and passes go through it in place of the pause, the
  // wait and the passes above (DuringPass included); it must outlive the
  // worker.
  TWorkerCycle* Cycle = nullptr;
};

}  // namespace rwdemo
