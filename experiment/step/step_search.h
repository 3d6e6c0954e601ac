// SearchSchedules: "Can it be broken?" Every schedule of a shape, breadth
// first, so that the first goal reached is reached in the fewest steps.
// Repeated states are cut off. A thread cannot be rewound, so each state is
// reached again by replaying its schedule on a fresh run.
//
// With one writer and passes without end it also looks for starvation: a
// cycle of states in which the writer waits throughout, readers get in, and
// every thread that stays ready takes a step.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "experiment/step/step_shape.h"
#include "experiment/step/stepped_lock.h"

namespace rwdemo {

// With passes without end, the most failed compare-exchanges a call may
// retry before the search stops following it: a reader's can fail without
// end while others come and go, each time in a new state.
constexpr int kMaxRetries = 1;

struct TSearchOptions {
  const TStepVariant* Variant = nullptr;
  TStepShape Shape;
  // Only this goal; every goal when none.
  std::optional<TStepGoal> Goal;
  // At most this many preemptions (a switch away from a thread that could
  // have gone on) per schedule; no bound when none.
  std::optional<int> Preemptions;
};

struct TSearchResult {
  // The goal reached, and the schedule that reaches it (threads in order).
  std::optional<TStepGoal> Goal;
  std::vector<int> Schedule;
  std::uint64_t States = 0;
  double Seconds = 0;
  // Stopped before it was done: the verdict says nothing.
  bool Cancelled = false;
};

// AProgress, when given, is called now and then with the states so far.
// Throws std::system_error when a thread cannot start.
[[nodiscard]] TSearchResult SearchSchedules(
    const TSearchOptions& AOptions, std::stop_token AStop,
    const std::function<void(std::uint64_t)>& AProgress = {});

}  // namespace rwdemo
