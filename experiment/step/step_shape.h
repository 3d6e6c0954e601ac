// The step mode's vocabulary: the shape of a run (its threads and their
// passes) and the goals its judge checks.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace rwdemo {

constexpr int kMinStepReaders = 1;
constexpr int kMaxStepReaders = 3;
constexpr int kMinStepWriters = 1;
constexpr int kMaxStepWriters = 2;
// Passes each thread makes; 0 is without end.
constexpr int kMaxStepPasses = 3;
// The most preemptions a search may be bounded to.
constexpr int kMaxStepPreemptions = 20;
// The slots a writer stamps and a reader reads, each a step of its own.
constexpr int kStepSlots = 2;

struct TStepShape {
  int Readers = 2;
  int Writers = 1;
  int Passes = 1;

  friend bool operator==(const TStepShape&, const TStepShape&) = default;
};

// "2 readers, 1 writer, 1 pass" (the schedule file's words); "passes
// without end" for 0.
[[nodiscard]] std::string ShapeText(const TStepShape& AShape);
// Why AShape is outside the step mode's limits, or empty.
[[nodiscard]] std::string ShapeRefusal(const TStepShape& AShape);

enum class TStepGoal {
  // A reader inside beside a writer.
  Exclusion,
  // A reader that first looked at the lock while a writer had set its bit
  // got in before that writer's EndWrite.
  WriterPreference,
  // No thread can take a step, and not every thread is done.
  Stuck,
  // One writer, passes without end: a cycle, fair to every thread that stays
  // ready, in which the writer waits throughout while readers get in.
  Starvation,
};
constexpr std::array<TStepGoal, 4> kStepGoals = {TStepGoal::Exclusion, TStepGoal::WriterPreference,
                                                 TStepGoal::Stuck, TStepGoal::Starvation};

[[nodiscard]] std::string_view GoalName(TStepGoal AGoal);
[[nodiscard]] std::optional<TStepGoal> GoalFromName(std::string_view AName);
// Why AGoal cannot be looked for in AShape, or empty.
[[nodiscard]] std::string GoalRefusal(TStepGoal AGoal, const TStepShape& AShape);

}  // namespace rwdemo
