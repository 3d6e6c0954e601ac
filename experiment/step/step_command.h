// The step mode without a window: rwdemo --search and rwdemo --replay. Each
// prints its verdict (a line, or one JSON object) and returns the status.
#pragma once

#include <optional>
#include <ostream>
#include <stop_token>
#include <string>

#include "experiment/step/step_search.h"

namespace rwdemo {

struct TSearchCommand {
  std::string Variant = "program";
  TStepShape Shape;
  std::optional<TStepGoal> Goal;
  std::optional<int> Preemptions;
  // Where the schedule found is written, as a schedule file.
  std::optional<std::string> ScheduleOut;
  bool Json = false;
};

struct TReplayCommand {
  std::string File;
  // The file's own when none.
  std::optional<std::string> Variant;
  bool Json = false;
};

// Status 0 whether the lock breaks or holds; 1 when the schedule file cannot
// be written or a thread cannot start; 2 for a variant or shape refused.
int RunSearch(const TSearchCommand& ACommand, std::ostream& AOut, std::ostream& AErr);
// Status 0 when every step was taken; 2 for a file that cannot be read or
// is malformed; 3 when a step cannot be taken on the lock. One line on AErr
// with any status but 0.
int RunReplay(const TReplayCommand& ACommand, std::ostream& AOut, std::ostream& AErr);

}  // namespace rwdemo
