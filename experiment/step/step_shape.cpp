/*
 * Puts shapes and goals into words, finds a goal by its name, and explains why a shape or a goal
 * cannot be used, with an empty string for no objection.
 */
#include "experiment/step/step_shape.h"

#include <algorithm>

namespace rwdemo {

namespace {

std::string Count(int ANumber, std::string_view AOne, std::string_view AMany) {
  return std::to_string(ANumber) + " " + std::string(ANumber == 1 ? AOne : AMany);
}

}  // namespace

// Zero passes are caught before Count, which would write "0 passes".
std::string ShapeText(const TStepShape& AShape) {
  return Count(AShape.Readers, "reader", "readers") + ", " +
         Count(AShape.Writers, "writer", "writers") + ", " +
         (AShape.Passes == 0 ? std::string("passes without end")
                             : Count(AShape.Passes, "pass", "passes"));
}

std::string ShapeRefusal(const TStepShape& AShape) {
  if (AShape.Readers < kMinStepReaders || AShape.Readers > kMaxStepReaders) {
    return "readers must be from " + std::to_string(kMinStepReaders) + " to " +
           std::to_string(kMaxStepReaders);
  }
  if (AShape.Writers < kMinStepWriters || AShape.Writers > kMaxStepWriters) {
    return "writers must be from " + std::to_string(kMinStepWriters) + " to " +
           std::to_string(kMaxStepWriters);
  }
  // Zero is let through here, unlike for readers and writers, since it stands for passes without
  // end.
  if (AShape.Passes < 0 || AShape.Passes > kMaxStepPasses) {
    return "passes must be from 0 (without end) to " + std::to_string(kMaxStepPasses);
  }
  return {};
}

std::string_view GoalName(TStepGoal AGoal) {
  switch (AGoal) {
    case TStepGoal::Exclusion:
      return "exclusion";
    case TStepGoal::WriterPreference:
      return "writer-preference";
    case TStepGoal::Stuck:
      return "stuck";
    case TStepGoal::Starvation:
      return "starvation";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

std::optional<TStepGoal> GoalFromName(std::string_view AName) {
  // GoalName is the projection, so goals are compared by name, and exactly: "stuck" is found,
  // "Stuck" is not.
  const auto found = std::ranges::find(kStepGoals, AName, GoalName);
  return found == kStepGoals.end() ? std::nullopt : std::optional(*found);
}

std::string GoalRefusal(TStepGoal AGoal, const TStepShape& AShape) {
  // Passes without end and starvation go together: with 2 writers and 0 passes, starvation is
  // refused first and the other goals after it, so that shape has no goal to look for.
  const bool cycles = AShape.Passes == 0 && AShape.Writers == 1;
  if (AGoal == TStepGoal::Starvation && !cycles) {
    return "starvation needs one writer and passes without end (--writers=1 --passes=0)";
  }
  if (AGoal != TStepGoal::Starvation && AShape.Passes == 0) {
    return "passes without end (--passes=0) go only with --goal=starvation";
  }
  return {};
}

}  // namespace rwdemo
