#include "experiment/step/step_command.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "experiment/output_file.h"
#include "experiment/step/starvation_watch.h"
#include "experiment/step/step_schedule.h"

namespace rwdemo {

namespace {

// What both commands print.
struct TVerdict {
  std::string Variant;
  TStepShape Shape;
  std::optional<TStepGoal> Goal;
  std::uint64_t States = 0;
  double Seconds = 0;
  std::vector<std::string> Schedule;
  std::optional<int> Preemptions;
};

std::string Quoted(std::string_view AText) {
  std::string quoted = "\"";
  for (const char c : AText) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "\"";
}

void Print(const TVerdict& AVerdict, bool AJson, std::ostream& AOut) {
  if (AJson) {
    std::ostringstream seconds;
    seconds << AVerdict.Seconds;
    AOut << R"({"variant": )" << Quoted(AVerdict.Variant) << R"(, "readers": )"
         << AVerdict.Shape.Readers << R"(, "writers": )" << AVerdict.Shape.Writers
         << R"(, "passes": )" << AVerdict.Shape.Passes << R"(, "verdict": )"
         << Quoted(AVerdict.Goal ? "broken" : "holds") << R"(, "goal": )"
         << (AVerdict.Goal ? Quoted(GoalName(*AVerdict.Goal)) : std::string("null"))
         << R"(, "states": )" << AVerdict.States << R"(, "seconds": )" << seconds.str()
         << R"(, "schedule": [)";
    for (std::size_t i = 0; i < AVerdict.Schedule.size(); ++i) {
      AOut << (i == 0 ? "" : ", ") << Quoted(AVerdict.Schedule[i]);
    }
    AOut << "]}\n";
    return;
  }
  const std::string within =
      AVerdict.Preemptions ? " within " + std::to_string(*AVerdict.Preemptions) + " preemptions"
                           : std::string();
  AOut << AVerdict.Variant << ", " << ShapeText(AVerdict.Shape) << ": ";
  if (AVerdict.Goal) {
    AOut << "broken" << within << ": " << GoalName(*AVerdict.Goal) << " in "
         << AVerdict.Schedule.size() << " steps\n";
    for (const std::string& step : AVerdict.Schedule) {
      AOut << "  " << step << "\n";
    }
  } else {
    AOut << "holds" << within << ": no goal can be reached\n";
  }
  AOut << AVerdict.States << " states in " << AVerdict.Seconds << " s\n";
}

// The schedule's threads as steps, on a fresh run.
std::vector<std::string> StepsOf(const TStepVariant& AVariant, const TStepShape& AShape,
                                 const std::vector<int>& AThreads) {
  TStepRun run(AVariant, AShape);
  for (const int thread : AThreads) {
    run.Take(thread);
  }
  return run.TakenSteps();
}

}  // namespace

int RunSearch(const TSearchCommand& ACommand, std::ostream& AOut, std::ostream& AErr) try {
  const TStepVariant* const variant = FindStepVariant(ACommand.Variant);
  if (variant == nullptr) {
    AErr << "rwdemo: error: --variant: no variant named " << ACommand.Variant << "\n";
    return 2;
  }
  if (const std::string why = ShapeRefusal(ACommand.Shape); !why.empty()) {
    AErr << "rwdemo: error: " << why << "\n";
    return 2;
  }
  if (ACommand.ScheduleOut) {
    // Tried before the search, so that no search is wasted.
    if (const std::string why = TryOutputFile(*ACommand.ScheduleOut); !why.empty()) {
      AErr << "rwdemo: error: --schedule-out=" << *ACommand.ScheduleOut << ": cannot write: " << why
           << "\n";
      return 1;
    }
  }
  const TSearchResult result = SearchSchedules(
      {variant, ACommand.Shape, ACommand.Goal, ACommand.Preemptions}, std::stop_token{});
  TVerdict verdict{ACommand.Variant,    ACommand.Shape,
                   result.Goal,         result.States,
                   result.Seconds,      StepsOf(*variant, ACommand.Shape, result.Schedule),
                   ACommand.Preemptions};
  if (ACommand.ScheduleOut) {
    if (const std::string why = SaveSchedule(
            *ACommand.ScheduleOut, {ACommand.Variant, ACommand.Shape, verdict.Schedule, {}});
        !why.empty()) {
      AErr << "rwdemo: error: " << why << "\n";
      return 1;
    }
  }
  Print(verdict, ACommand.Json, AOut);
  return AOut.flush() ? 0 : 1;
} catch (const std::system_error& error) {
  AErr << "rwdemo: error: cannot run the search: " << error.what() << "\n";
  return 1;
}

int RunReplay(const TReplayCommand& ACommand, std::ostream& AOut, std::ostream& AErr) try {
  std::ifstream file(ACommand.File, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (!file.is_open() || file.bad()) {
    AErr << "rwdemo: error: " << ACommand.File << ": cannot read\n";
    return 2;
  }
  const auto parsed = ParseSchedule(text, ACommand.File);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    AErr << "rwdemo: error: " << *error << "\n";
    return 2;
  }
  const auto& schedule = std::get<TSchedule>(parsed);
  const std::string variantName = ACommand.Variant.value_or(schedule.Variant);
  const TStepVariant* const variant = FindStepVariant(variantName);
  if (variant == nullptr) {
    AErr << "rwdemo: error: --variant: no variant named " << variantName << "\n";
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  TStepRun run(*variant, schedule.Shape);
  TStarvationWatch watch;
  watch.Observe(run, -1);
  const std::optional<TReplayStop> stop =
      FollowSteps(run, schedule.Steps, [&](int AThread) { watch.Observe(run, AThread); });
  if (stop) {
    AErr << "rwdemo: error: " << ACommand.File << ":" << schedule.Lines[stop->Step] << ": "
         << schedule.Steps[stop->Step] << ": cannot be taken on " << variantName << ": "
         << stop->Why << "\n";
    return 3;
  }
  std::optional<TStepGoal> goal = run.FirstReached();
  if (!goal && watch.Closed()) {
    goal = TStepGoal::Starvation;
  }
  const TVerdict verdict{
      variantName,
      schedule.Shape,
      goal,
      schedule.Steps.size(),
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
      schedule.Steps,
      std::nullopt};
  Print(verdict, ACommand.Json, AOut);
  return AOut.flush() ? 0 : 1;
} catch (const std::system_error& error) {
  AErr << "rwdemo: error: cannot run the replay: " << error.what() << "\n";
  return 1;
}

}  // namespace rwdemo
