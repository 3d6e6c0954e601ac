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
// are skipped. Lines are at most kMaxScheduleLine bytes long.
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

inline constexpr std::size_t kMaxScheduleLine = 4096;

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

// Reads a schedule one line at a time: its head (the header, the variant
// and the shape) first, then its steps. A UTF-8 byte order mark before the
// header is skipped. Messages quote what the file holds as Excerpt does.
class TScheduleParser {
 public:
  explicit TScheduleParser(std::string_view AName) : FName(AName) {}

  // Takes the next line, without its line end. Returns an empty string, or
  // one line "NAME:LINE: what is wrong".
  [[nodiscard]] std::string Feed(std::string_view ALine);
  // At the end of the text: an empty string when the head was whole, or
  // what is missing, as Feed says it.
  [[nodiscard]] std::string Finish();

  // Whether the head has been read: Head() then holds its variant and shape.
  [[nodiscard]] bool HeadRead() const { return FField >= kStepsField; }
  [[nodiscard]] const TSchedule& Head() const { return FHead; }
  // The step that the last Feed took (empty when its line was none), and its
  // line number.
  [[nodiscard]] std::string_view Step() const { return FStep; }
  [[nodiscard]] int Line() const { return FLine; }
  // "NAME:LINE: AWhy", for the line last fed.
  [[nodiscard]] std::string Refusal(const std::string& AWhy) const;

 private:
  static constexpr int kStepsField = 3;

  std::string FName;
  TSchedule FHead;
  std::string_view FStep;
  int FLine = 0;
  // The header, the variant, the shape, then steps.
  int FField = 0;
};

// The schedule in AText, or one line "ANAME:LINE: what is wrong".
[[nodiscard]] std::variant<TSchedule, std::string> ParseSchedule(std::string_view AText,
                                                                 std::string_view AName);

// A schedule's steps followed on ARun, as far as they can be taken.
struct TReplayStop {
  // The step that could not be taken (0 = the first), and why.
  std::size_t Step = 0;
  std::string Why;
};
// Takes the step AText (as StepText writes it) on ARun: why it cannot be
// taken (its thread is not ready, or its next step is another), or nothing.
[[nodiscard]] std::optional<std::string> TakeStep(TStepRun& ARun, std::string_view AText);

// Takes ASteps in order on ARun, as TakeStep does; stops at the first that
// cannot be taken. Each step taken is passed to AAfter (thread) when given.
[[nodiscard]] std::optional<TReplayStop> FollowSteps(TStepRun& ARun,
                                                     const std::vector<std::string>& ASteps,
                                                     const std::function<void(int)>& AAfter = {});

}  // namespace rwdemo
