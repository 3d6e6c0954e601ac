// Stepping the lock's own source: each step points at its line in the copy
// that runs; a wait sleeps and a notify makes its re-check a step of its
// own; a held mutex blocks; a run returned to from its state is the same
// run; and a run destroyed with threads asleep, blocked or mid-call ends.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "experiment/step/step_run.h"
#include "experiment/step/step_schedule.h"

namespace rwdemo {
namespace {

// Lines count from 1: ALine 1 makes one getline call, and ALine 0 makes none and gives an empty
// string.
std::string SourceLine(std::string_view ASource, int ALine) {
  std::istringstream lines{std::string(ASource)};
  std::string line;
  for (int at = 0; at < ALine && std::getline(lines, line); ++at) {
  }
  return line;
}

const TStepVariant& Variant(std::string_view AName) {
  const TStepVariant* const variant = FindStepVariant(AName);
  EXPECT_NE(variant, nullptr) << AName;
  return *variant;
}

// Takes the first ready thread, round robin from AFrom, ASteps times.
void RoundRobin(TStepRun& ARun, int ASteps) {
  // The turn is local and starts at thread 0 on each call. With three threads and only thread 0
  // ready, a turn at 1 tries 1 and 2, then takes 0. If a full round finds nobody ready, the run is
  // done or stuck and the call returns early.
  int next = 0;
  for (int step = 0; step < ASteps; ++step) {
    for (int tried = 0; tried < ARun.ThreadCount() && !ARun.CanTake(next); ++tried) {
      next = (next + 1) % ARun.ThreadCount();
    }
    if (!ARun.CanTake(next)) {
      return;
    }
    ARun.Take(next);
    next = (next + 1) % ARun.ThreadCount();
  }
}

TEST(StepEngineTest, EveryStepOfTheLockPointsAtItsLineInTheCopyThatRuns) {
  for (const TStepVariant& variant : StepVariants()) {
    SCOPED_TRACE(variant.Name);
    TStepRun run(variant, {2, 2, 2});
    // The bound ends the walk even for a variant whose threads never all finish.
    for (int step = 0; step < 200 && !run.AllDone(); ++step) {
      for (int thread = 0; thread < run.ThreadCount(); ++thread) {
        const TStepOp& op = run.Threads()[static_cast<std::size_t>(thread)].Pending;
        // Pending is the step the thread would take next, so it is checked before it is taken.
        // Operations without a positive line have no place in the source and are passed over.
        if (run.CanTake(thread) && op.Line > 0) {
          // The opening bracket makes the operation's name match whole, not as the start of a
          // longer one.
          const std::string call = run.ObjectName(op) + "." + std::string(OpName(op.Kind)) + "(";
          EXPECT_NE(SourceLine(variant.Source, op.Line).find(call), std::string::npos)
              << run.PendingText(thread) << " at line " << op.Line;
        }
      }
      // One step per call always begins at thread 0, so the lowest ready thread moves each time.
      RoundRobin(run, 1);
    }
  }
}

TEST(StepEngineTest, AWaitSleepsUntilANotifyAndItsReCheckIsAStepOfItsOwn) {
  // A shape is readers, writers, passes. Threads are numbered readers first, so here R0 is thread
  // 0 and W0 is thread 1.
  TStepRun run(Variant("program"), {1, 1, 1});
  const int reader = 0;
  const int writer = 1;
  // A false result means that every listed step was taken. The writer announces itself first,
  // which sends the reader down the slow path and to sleep.
  ASSERT_FALSE(FollowSteps(
      run, {"W0 BeginWrite FWriters.lock", "W0 BeginWrite FState.fetch_or",
            "R0 BeginRead FState.load", "R0 BeginReadSlow FState.load",
            "R0 BeginReadSlow FState.compare_exchange_weak", "R0 BeginReadSlow FState.wait"}));
  EXPECT_EQ(run.Threads()[reader].State, TStepThreadState::Asleep);
  EXPECT_FALSE(run.CanTake(reader));
  ASSERT_FALSE(FollowSteps(
      run, {"W0 Write slot0.store", "W0 Write slot1.store", "W0 EndWrite FState.load",
            "W0 EndWrite FState.compare_exchange_weak", "W0 EndWrite FWriters.unlock"}));
  // EndWrite has already changed FState, but a changed value alone wakes nobody; the reader sleeps
  // on until the notify.
  EXPECT_EQ(run.Threads()[reader].State, TStepThreadState::Asleep);
  const TStepColumn& notify = run.Take(writer);
  EXPECT_EQ(notify.Record.Op.Kind, TStepOpKind::NotifyAll);
  EXPECT_EQ(notify.Record.Readied, std::vector{reader});
  EXPECT_EQ(run.PendingText(reader), "R0 BeginReadSlow FState.wait");
  // The wait is taken a second time as the re-check, and only then does the reader load the state
  // and go in. It has read slot0 but not slot1, so it is still inside.
  ASSERT_FALSE(FollowSteps(
      run, {"R0 BeginReadSlow FState.wait", "R0 BeginReadSlow FState.load", "R0 Read slot0.load"}));
  EXPECT_TRUE(run.Workers()[reader].Inside);
}

TEST(StepEngineTest, AHeldMutexBlocksTheNextWriterUntilItIsUnlocked) {
  TStepRun run(Variant("program"), {1, 2, 1});
  // W1's lock step can be taken although W0 holds the mutex; taking it is what blocks the thread.
  ASSERT_FALSE(FollowSteps(run, {"W0 BeginWrite FWriters.lock", "W1 BeginWrite FWriters.lock"}));
  EXPECT_EQ(run.Threads()[2].State, TStepThreadState::Blocked);
  EXPECT_EQ(run.WritersOwner(), 1);
  ASSERT_FALSE(FollowSteps(
      run, {"W0 BeginWrite FState.fetch_or", "W0 Write slot0.store", "W0 Write slot1.store",
            "W0 EndWrite FState.load", "W0 EndWrite FState.compare_exchange_weak"}));
  EXPECT_FALSE(run.CanTake(2));
  // The unlock readies W1 but does not finish its call: the lock step is pending again and must be
  // taken before W1 is the owner.
  const TStepColumn& unlock = run.Take(1);
  EXPECT_EQ(unlock.Record.Readied, std::vector{2});
  EXPECT_EQ(run.PendingText(2), "W1 BeginWrite FWriters.lock");
  run.Take(2);
  EXPECT_EQ(run.WritersOwner(), 2);
}

TEST(StepEngineTest, ARunReturnedToFromItsStateGoesOnAsTheOriginalDoes) {
  TStepRun original(Variant("program"), {2, 1, 2});
  RoundRobin(original, 17);
  const TStepRunState state = original.State();
  TStepRun returned(Variant("program"), {2, 1, 2}, &state);
  for (int step = 0; step < 30 && !original.AllDone(); ++step) {
    // Compared before each step, so a failure names the first step at which the two runs differ.
    ASSERT_EQ(returned.Key(), original.Key()) << "step " << step;
    for (int thread = 0; thread < original.ThreadCount(); ++thread) {
      ASSERT_EQ(returned.CanTake(thread), original.CanTake(thread));
      if (original.CanTake(thread)) {
        ASSERT_EQ(returned.PendingText(thread), original.PendingText(thread));
      }
    }
    // With three threads, 7 leaves remainder 1, so the turns go 0, 1, 2, 0 and so on.
    const int thread = (step * 7) % original.ThreadCount();
    if (original.CanTake(thread)) {
      original.Take(thread);
      returned.Take(thread);
    } else {
      // Zero steps take nothing, so both runs stay level and the turn passes to the next thread.
      RoundRobin(original, 0);
    }
  }
}

TEST(StepEngineTest, ARunDestroyedWithThreadsAsleepBlockedOrMidCallEnds) {
  for (const TStepVariant& variant : StepVariants()) {
    // Cuts the runs after 0, 3, 6 and so on up to 39 steps, to catch threads in many different
    // states. The check is that the destructor returns at all.
    for (int steps = 0; steps < 40; steps += 3) {
      TStepRun run(variant, {2, 2, 0});
      RoundRobin(run, steps);
    }
  }
  TStepRun stuck(Variant("phase_flip_removed"), {1, 1, 1});
  ASSERT_FALSE(FollowSteps(
      stuck,
      {"W0 BeginWrite FWriters.lock", "W0 BeginWrite FState.fetch_or", "R0 BeginRead FState.load",
       "R0 BeginReadSlow FState.load", "R0 BeginReadSlow FState.compare_exchange_weak",
       "W0 Write slot0.store", "W0 Write slot1.store", "W0 EndWrite FState.load",
       "W0 EndWrite FState.compare_exchange_weak", "R0 BeginReadSlow FState.wait",
       "R0 BeginReadSlow FState.load", "W0 EndWrite FWriters.unlock",
       "W0 EndWrite FState.notify_all", "R0 BeginReadSlow FState.wait"}));
  // The reader's last wait comes after the writer's only notify_all, and with one pass each no
  // thread is left to wake it. The run is then destroyed in that state.
  EXPECT_TRUE(stuck.ReachedAt(TStepGoal::Stuck));
}

}  // namespace
}  // namespace rwdemo
