/*
 * Turns a run, its lock word and a search's outcome into the short sentences the step window
 * shows, without changing them. The functions keep no state between calls and need no order.
 * GoalDetail, InsideBeside and ColumnOfStep serve ReachedTexts, which takes the step number of
 * each reached goal from the run and has them look up the history column of that step to say who
 * was where.
 */
#include "lab/step_texts.h"

namespace rwdemo {

namespace {

std::string LineText(int ALine) { return "line " + std::to_string(ALine); }

// Steps count from 1, so step 4 is History()[3]. AStep must be at least 1 and no more than the
// number of steps taken.
const TStepColumn& ColumnOfStep(const TStepRun& ARun, int AStep) {
  return ARun.History()[static_cast<std::size_t>(AStep - 1)];
}

// The threads inside after step AStep, readers and writers apart.
std::string InsideBeside(const TStepRun& ARun, int AStep) {
  const TStepColumn& column = ColumnOfStep(ARun, AStep);
  std::string readers;
  std::string writers;
  for (int thread = 0; thread < ARun.ThreadCount(); ++thread) {
    if (!column.Inside[static_cast<std::size_t>(thread)]) {
      continue;
    }
    std::string& names = ARun.IsWriter(thread) ? writers : readers;
    names += (names.empty() ? "" : " and ") + ARun.ThreadName(thread);
  }
  // With no reader inside, exclusion was broken by writers alone: "W0 and W1 inside together".
  if (readers.empty()) {
    return writers + " inside together";
  }
  return readers + " inside beside " + writers;
}

std::string GoalDetail(const TStepRun& ARun, TStepGoal AGoal, int AStep) {
  const TStepColumn& column = ColumnOfStep(ARun, AStep);
  switch (AGoal) {
    case TStepGoal::Exclusion:
      return InsideBeside(ARun, AStep);
    case TStepGoal::WriterPreference:
      return ARun.ThreadName(column.Record.Thread) +
             " got in ahead of the writer whose bit it had seen";
    case TStepGoal::Stuck:
      return "no thread can take a step, and not all are done";
    case TStepGoal::Starvation:
      return "the writer waits while readers go round";
  }
  return {};
}

}  // namespace

// The waiting states and Done are answered first. Only a ready thread falls through to be told
// apart by its worker's Inside flag, so a sleeping thread is not reported as inside.
std::string ThreadStateText(const TStepRun& ARun, int AThread) {
  const auto at = static_cast<std::size_t>(AThread);
  const TStepThread& thread = ARun.Threads()[at];
  switch (thread.State) {
    case TStepThreadState::Asleep:
      return "asleep on " + ARun.ObjectName(thread.Pending) + " since " +
             LineText(thread.SinceLine);
    case TStepThreadState::Blocked:
      return "blocked on " + ARun.ObjectName(thread.Pending) + " since " +
             LineText(thread.SinceLine);
    case TStepThreadState::Done:
      return "done";
    case TStepThreadState::Ready:
      break;
  }
  if (ARun.Workers()[at].Inside) {
    return ARun.IsWriter(AThread) ? "inside, writing" : "inside, reading";
  }
  return "ready";
}

std::string NextStepText(const TStepRun& ARun, int AThread) {
  const TStepThread& thread = ARun.Threads()[static_cast<std::size_t>(AThread)];
  if (thread.State == TStepThreadState::Done) {
    return "finished";
  }
  const std::string operation =
      ARun.ObjectName(thread.Pending) + "." + std::string(OpName(thread.Pending.Kind));
  if (thread.Pending.Line == 0) {
    return "next: " + operation + " in " + thread.Pending.Function;
  }
  return "next: " + operation + ", " + LineText(thread.Pending.Line);
}

std::string LockWordText(const TStepRun& ARun) {
  const std::uint32_t state = ARun.LockState();
  const auto bit = [&](std::uint32_t AMask) {
    return std::to_string((state & AMask) != 0 ? 1 : 0);
  };
  // The masked field still sits at its place in the word; dividing by the value of one waiter
  // turns it into a count.
  const std::uint32_t waiting = (state & TStepRun::kWaitingMask) / TStepRun::kOneWaiting;
  const std::uint32_t active = state & TStepRun::kActiveMask;
  const int owner = ARun.WritersOwner();
  return "FState = writer " + bit(TStepRun::kWriterBit) + ", phase " + bit(TStepRun::kPhaseBit) +
         ", waiting " + std::to_string(waiting) + ", active " + std::to_string(active) +
         "; FDrained = " + std::to_string(ARun.Drained()) + "; " +
         (owner < 0 ? std::string("FWriters free") : "FWriters held by " + ARun.ThreadName(owner));
}

// ReadersInside has to be set before the writer bit is judged, because it decides where the writer
// counts: with the bit set, active 2 gives one writer waiting and active 0 gives one writer
// inside.
TLockSnapshot SnapshotOfWord(std::uint32_t AState) {
  TLockSnapshot snapshot;
  snapshot.ReadersInside = static_cast<std::int32_t>(AState & TStepRun::kActiveMask);
  snapshot.ReadersWaiting =
      static_cast<std::int32_t>((AState & TStepRun::kWaitingMask) / TStepRun::kOneWaiting);
  if ((AState & TStepRun::kWriterBit) != 0) {
    (snapshot.ReadersInside > 0 ? snapshot.WritersWaiting : snapshot.WritersInside) = 1;
  }
  return snapshot;
}

std::vector<std::string> ReachedTexts(const TStepRun& ARun) {
  std::vector<std::string> texts;
  for (const TStepGoal goal : kStepGoals) {
    // A goal not reached has no step and adds no line, so a run that reached none returns an empty
    // list, for which the window prints a line of its own.
    if (const std::optional<int> step = ARun.ReachedAt(goal)) {
      texts.push_back(std::string(GoalName(goal)) + " reached at step " + std::to_string(*step) +
                      ": " + GoalDetail(ARun, goal, *step));
    }
  }
  return texts;
}

std::string SlotsText(const TStepRun& ARun, int AReader) {
  const TStepWorker& worker = ARun.Workers()[static_cast<std::size_t>(AReader)];
  const std::string name = ARun.ThreadName(AReader);
  if (!worker.SlotsRead) {
    return name + " has not read yet";
  }
  std::string values;
  for (const std::uint32_t value : worker.Slots) {
    values += (values.empty() ? "" : ", ") + std::to_string(value);
  }
  return name + " read " + values + (worker.Torn ? ": torn" : "");
}

std::string ProgressText(std::uint64_t AStates) {
  return std::to_string(AStates) + " states searched";
}

std::string VerdictText(const TSearchOptions& AOptions, const TSearchResult& AResult) {
  const std::string searched = " (" + ProgressText(AResult.States) + ")";
  // A cancelled search proves nothing, so this is tested first; without it, one that had found no
  // goal yet would read as "Holds".
  if (AResult.Cancelled) {
    return "Search cancelled" + searched;
  }
  if (AResult.Goal) {
    return "Broken: " + std::string(GoalName(*AResult.Goal)) + " in " +
           std::to_string(AResult.Schedule.size()) + " steps" + searched;
  }
  // The claim is kept as narrow as the search: if one goal was asked for, only that one is said to
  // be unreachable, and a preemption bound is added below when there was one.
  const std::string what = AOptions.Goal
                               ? std::string(GoalName(*AOptions.Goal)) + " cannot be reached"
                               : std::string("no goal can be reached");
  std::string text = "Holds: " + what + " in " + ShapeText(AOptions.Shape) + searched;
  if (AOptions.Preemptions) {
    text += " within " + std::to_string(*AOptions.Preemptions) + " preemptions";
  }
  return text;
}

}  // namespace rwdemo
