/*
 * Turns a search or a replay into a verdict, printed as text or JSON, and an exit status.
 * RunSearch checks its input, searches, turns the thread numbers found into step texts and may
 * save them. RunReplay takes a file's steps on one run as they are read, with a watch observing
 * each state. Both fill a TVerdict for Print and finish with Flushed, so that output that did not
 * arrive changes the status.
 */
#include "experiment/step/step_command.h"

#include <cerrno>
#include <chrono>
#include <sstream>
#include <system_error>
#include <vector>

#include "experiment/output_file.h"
#include "experiment/step/schedule_file.h"
#include "experiment/step/starvation_watch.h"
#include "experiment/step/step_schedule.h"
#include "platform/excerpt.h"

namespace rwdemo {

namespace {

// What both commands print.
struct TVerdict {
  std::string Variant;
  TStepShape Shape;
  // None means that the lock holds.
  std::optional<TStepGoal> Goal;
  // A replay puts the number of steps it took here.
  std::uint64_t States = 0;
  double Seconds = 0;
  std::vector<std::string> Schedule;
  // The search's bound, none for a replay. Only the text form shows it.
  std::optional<int> Preemptions;
};

// Escapes the quote and the backslash and nothing else, so the text must hold no control
// characters.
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
    // A stream of its own writes the seconds with the default precision, whatever AOut's is set
    // to.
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
  // With a bound, "holds" speaks only for schedules inside it, so the bound is part of the
  // verdict's line.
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
  // The search gives thread numbers only. Taking them again in the same order on a new run yields
  // the text of each step, which the verdict and the schedule file need.
  TStepRun run(AVariant, AShape);
  for (const int thread : AThreads) {
    run.Take(thread);
  }
  return run.TakenSteps();
}

// 0 when what AOut was given reached it; else 1, and one line on AErr
// naming AWhat and the system's reason.
int Flushed(std::ostream& AOut, std::ostream& AErr, const char* AWhat) {
  // Cleared so that an older error is not reported as this one. If an earlier write has already
  // failed the stream, flush does nothing, errno stays 0 and the message says "unknown error".
  errno = 0;
  if (AOut.flush()) {
    return 0;
  }
  // Copied at once, since writing to AErr may change errno.
  const int error = errno;
  AErr << "rwdemo: error: cannot write " << AWhat << " to standard output: "
       << (error != 0 ? std::generic_category().message(error) : "unknown error") << "\n";
  return 1;
}

}  // namespace

// The try covers the whole body, so a std::system_error from any step of it, such as a thread that
// cannot start, becomes one line and status 1. Other exceptions pass through.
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
      AErr << "rwdemo: error: --schedule-out=" << Excerpt(*ACommand.ScheduleOut)
           << ": cannot write: " << why << "\n";
      return 1;
    }
  }
  // An empty stop token can never ask for a stop, so nothing cuts the search short from here.
  const TSearchResult result = SearchSchedules(
      {variant, ACommand.Shape, ACommand.Goal, ACommand.Preemptions}, std::stop_token{});
  TVerdict verdict{ACommand.Variant,    ACommand.Shape,
                   result.Goal,         result.States,
                   result.Seconds,      StepsOf(*variant, ACommand.Shape, result.Schedule),
                   ACommand.Preemptions};
  if (ACommand.ScheduleOut) {
    // Saved before the verdict is printed, so a failed save leaves AOut without one. The earlier
    // try does not replace this check, since the disk can fill up during the search.
    if (const std::string why = SaveSchedule(
            *ACommand.ScheduleOut, {ACommand.Variant, ACommand.Shape, verdict.Schedule, {}});
        !why.empty()) {
      AErr << "rwdemo: error: " << why << "\n";
      return 1;
    }
  }
  Print(verdict, ACommand.Json, AOut);
  return Flushed(AOut, AErr, "the verdict");
} catch (const std::system_error& error) {
  AErr << "rwdemo: error: cannot run the search: " << error.what() << "\n";
  return 1;
}

int RunReplay(const TReplayCommand& ACommand, std::ostream& AOut, std::ostream& AErr) try {
  auto opened = TScheduleFile::Open(ACommand.File);
  if (const auto* why = std::get_if<std::string>(&opened)) {
    AErr << "rwdemo: error: " << *why << "\n";
    return 2;
  }
  auto& file = std::get<TScheduleFile>(opened);
  // A reference into the file's parser, so the file must outlive it.
  const TSchedule& head = file.Head();
  // A variant from the command wins over the file's own, so a schedule can be tried on another
  // variant. The shape still comes from the file.
  const std::string variantName = ACommand.Variant.value_or(head.Variant);
  const TStepVariant* const variant = FindStepVariant(variantName);
  if (variant == nullptr) {
    AErr << "rwdemo: error: --variant: no variant named " << Excerpt(variantName) << "\n";
    return 2;
  }
  // The time reported includes reading the file, since reading and stepping alternate.
  const auto start = std::chrono::steady_clock::now();
  TStepRun run(*variant, head.Shape);
  TStarvationWatch watch;
  // The starting state is a point too, so that a cycle may close by returning to it.
  watch.Observe(run, -1);
  // Each step is taken as it is read: the file never sits whole in memory.
  std::uint64_t taken = 0;
  for (;;) {
    auto next = file.Next();
    if (const auto* why = std::get_if<std::string>(&next)) {
      AErr << "rwdemo: error: " << *why << "\n";
      return 2;
    }
    const auto& step = std::get<std::optional<TScheduleFile::TStep>>(next);
    if (!step) {
      break;
    }
    if (const std::optional<std::string> why = TakeStep(run, step->Text)) {
      AErr << "rwdemo: error: " << Excerpt(ACommand.File) << ":" << step->Line << ": "
           << Excerpt(step->Text) << ": cannot be taken on " << variantName << ": " << *why << "\n";
      return 3;
    }
    ++taken;
    // The thread's name is the text before the first space; without a space, find gives npos and
    // the whole text is taken. The text is a view valid only until the next call of Next, so it is
    // used up within this turn of the loop.
    watch.Observe(run, run.ThreadFromName(step->Text.substr(0, step->Text.find(' '))));
  }
  // A goal the run reached itself comes first. The watch is asked only when there is none, and a
  // cycle closed earlier counts even if more steps followed.
  std::optional<TStepGoal> goal = run.FirstReached();
  if (!goal && watch.Closed()) {
    goal = TStepGoal::Starvation;
  }
  const TVerdict verdict{
      variantName,
      head.Shape,
      goal,
      taken,
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
      run.TakenSteps(),
      std::nullopt};
  Print(verdict, ACommand.Json, AOut);
  return Flushed(AOut, AErr, "the verdict");
} catch (const std::system_error& error) {
  AErr << "rwdemo: error: cannot run the replay: " << error.what() << "\n";
  return 1;
}

}  // namespace rwdemo
