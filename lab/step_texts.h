// What the step window says about a run, as plain text: a function per kind
// of line, so that the window only places them and a reader of this file sees
// every sentence the learner reads.
#pragma once

#include <string>
#include <vector>

#include "experiment/lock_counts.h"
#include "experiment/step/step_run.h"
#include "experiment/step/step_search.h"

namespace rwdemo {

// "ready", "asleep on FDrained since line 93", "blocked on FWriters since
// line 60", "inside, reading", "inside, writing", "done".
[[nodiscard]] std::string ThreadStateText(const TStepRun& ARun, int AThread);
// "next: FState.compare_exchange_weak, line 93"; a harness step, which has no
// line in the lock's source: "next: slot0.load in Read"; "finished" once done.
[[nodiscard]] std::string NextStepText(const TStepRun& ARun, int AThread);
// "FState = writer 1, phase 0, waiting 1, active 2; FDrained = 0; FWriters
// held by W0" (or "FWriters free").
[[nodiscard]] std::string LockWordText(const TStepRun& ARun);
// The word as the lab's state diagram counts: a set writer bit is a writer
// inside once no reader is active, and a writer waiting before.
[[nodiscard]] TLockSnapshot SnapshotOfWord(std::uint32_t AState);
// Per goal reached so far, in the goals' order: "exclusion reached at step 4:
// R0 inside beside W0".
[[nodiscard]] std::vector<std::string> ReachedTexts(const TStepRun& ARun);
// "R0 read 3, 3" or "R1 read 2, 3: torn" or "R0 has not read yet".
[[nodiscard]] std::string SlotsText(const TStepRun& ARun, int AReader);
// "Broken: stuck in 15 steps (6831 states searched)", "Holds: no goal can be
// reached in 2 readers, 1 writer, 1 pass (20481 states searched) within 3
// preemptions", "Search cancelled (512 states searched)".
[[nodiscard]] std::string VerdictText(const TSearchOptions& AOptions, const TSearchResult& AResult);
// "12 states searched".
[[nodiscard]] std::string ProgressText(std::uint64_t AStates);

}  // namespace rwdemo
