// Schedules as text files:
//
//   rwdemo schedule 1
//   variant drain_skipped
//   shape 2 readers, 1 writer, 1 pass
//   R0 BeginRead FState.load
//   W0 BeginWrite FWriters.lock
//   ...
//
// One step per line: the thread, the function and the operation on the
// named object, as TStepRun::StepText writes them. No line numbers: they
// shift from one variant to another. Blank lines and lines starting with #
// are skipped.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "experiment/step/step_run.h"
#include "experiment/step/step_shape.h"

namespace rwdemo {

struct TSchedule {
  std::string Variant;
  TStepShape Shape;
  std::vector<std::string> Steps;
  // The file's line of each step, for messages.
  std::vector<int> Lines;
};

[[nodiscard]] std::string ScheduleText(const TSchedule& ASchedule);
// Writes ScheduleText(ASchedule) to APath as WriteOutputFile does: an empty
// string when the whole file was written, or else what went wrong.
[[nodiscard]] std::string SaveSchedule(const std::filesystem::path& APath,
                                       const TSchedule& ASchedule);

// The schedule in AText, or one line "ANAME:LINE: what is wrong".
[[nodiscard]] std::variant<TSchedule, std::string> ParseSchedule(std::string_view AText,
                                                                 std::string_view AName);

// A schedule's steps followed on ARun, as far as they can be taken.
struct TReplayStop {
  // The step that could not be taken (0 = the first), and why.
  std::size_t Step = 0;
  std::string Why;
};
// Takes ASteps in order on ARun; stops at the first that cannot be taken:
// its thread is not ready, or its next step is not the one named. Each step
// taken is passed to AAfter (thread) when given.
[[nodiscard]] std::optional<TReplayStop> FollowSteps(TStepRun& ARun,
                                                     const std::vector<std::string>& ASteps,
                                                     const std::function<void(int)>& AAfter = {});

}  // namespace rwdemo
