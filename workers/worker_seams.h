// TWorkerSeams: how tests pace and watch the workers. The program passes the
// defaults: a 10 ms pause and no hooks.
#pragma once

#include <chrono>
#include <functional>
#include <span>

#include "workers/worker_constants.h"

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
};

}  // namespace rwdemo
