// TWorkerSeams: how tests pace and watch the workers. The program passes the
// defaults: a 10 ms pause and no hooks.
#pragma once

#include <chrono>
#include <functional>
#include <span>

namespace rwdemo {

inline constexpr std::chrono::milliseconds kReaderPause{10};

struct TWorkerSeams {
  // The reader's pause before each pass.
  std::chrono::milliseconds Pause{kReaderPause};
  // Runs on the worker before each pause (reader) or wait for a wake-up (writer).
  std::function<void()> BeforePause;
  // Runs on the worker inside each pass, with its token (and a reader's
  // section) held: a reader's fresh samples, or an empty span for the writer.
  std::function<void(std::span<const double>)> DuringPass;
};

}  // namespace rwdemo
