/*
 * Builds a lock and its slots inside a step engine, gives the engine one body per reader and
 * writer, and judges what each step led to. The bodies run on the engine's threads and the
 * controller calls Take, but both sides use FWorkers without a lock, since the engine lets just
 * one of them run at a time. Take compares the lock's state word before and after a step to track
 * who owns the writer bit, then has Judge check the goals, then appends to the history. State and
 * the constructor's AFrom carry a run over to a new one.
 */
#include "experiment/step/step_run.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace rwdemo {

namespace {

// The harness's own steps, on the slots.
constexpr const char* kReadCall = "Read";
constexpr const char* kWriteCall = "Write";

}  // namespace

// Order matters here: the lock registers its objects first, the slots follow, and Start comes last
// because the bodies at once run up to their first operation and use both. The bodies keep this,
// so the run must stay at its address.
TStepRun::TStepRun(const TStepVariant& AVariant, const TStepShape& AShape,
                   const TStepRunState* AFrom)
    : FVariant(AVariant),
      FShape(AShape),
      FWorkers(static_cast<std::size_t>(AShape.Readers + AShape.Writers)),
      FEngine(std::make_unique<TStepEngine>()) {
  {
    const TStepEngine::TObjectScope scope(*FEngine);
    FLock = FVariant.Make();
  }
  // The judge reads the words by fixed index, 0 for the state and 1 for the drained word, and the
  // mutex as 0. A lock with other objects would be misread, so it is refused before a thread
  // starts.
  if (FEngine->Words().size() != 2 || FEngine->MutexOwners().size() != 1) {
    throw std::logic_error("the stepped lock must hold two words and one mutex");
  }
  FFirstSlot = FEngine->AddWord(0);
  // Slots are addressed as FFirstSlot + slot, which needs their indices to follow one another;
  // with two lock words before them they begin at 2.
  for (int slot = 1; slot < kStepSlots; ++slot) {
    static_cast<void>(FEngine->AddWord(0));
  }
  std::vector<TStepEngine::TBody> bodies;
  bodies.reserve(static_cast<std::size_t>(ThreadCount()));
  for (int thread = 0; thread < ThreadCount(); ++thread) {
    bodies.emplace_back([this, thread] {
      if (IsWriter(thread)) {
        WriterBody(thread);
      } else {
        ReaderBody(thread);
      }
    });
  }
  if (AFrom == nullptr) {
    FEngine->Start(std::move(bodies));
    return;
  }
  // The scripts make the bodies run again up to where they stood, which also rebuilds Inside,
  // PassesDone and the slots read. The judge does not run during that, so its own memory is copied
  // back below.
  FEngine->Start(std::move(bodies), AFrom->Given);
  FEngine->Restore(AFrom->Words, AFrom->Owners, AFrom->States, AFrom->SinceLines);
  FBitOwner = AFrom->BitOwner;
  for (std::size_t thread = 0; thread < FWorkers.size(); ++thread) {
    FWorkers[thread].Behind = AFrom->Behind[thread];
  }
  FReached = AFrom->Reached;
}

// PassesDone and Inside are left out because replaying Given through the bodies sets them again.
TStepRunState TStepRun::State() const {
  TStepRunState state{
      FEngine->Words(), FEngine->MutexOwners(), {}, {}, FEngine->Given(), FBitOwner, {}, FReached};
  for (std::size_t thread = 0; thread < FWorkers.size(); ++thread) {
    state.States.push_back(Threads()[thread].State);
    state.SinceLines.push_back(Threads()[thread].SinceLine);
    state.Behind.push_back(FWorkers[thread].Behind);
  }
  return state;
}

TStepRun::~TStepRun() = default;

// A thread runs on after its operation until the next one, so the code between two operations
// belongs to the step before it. The reader thus becomes inside in the step that completes
// BeginRead, and stops being inside in the step that loads the last slot, before EndRead's first
// operation is taken.
void TStepRun::ReaderBody(int AThread) {
  TStepWorker& me = FWorkers[static_cast<std::size_t>(AThread)];
  while (FShape.Passes == 0 || me.PassesDone < FShape.Passes) {
    FEngine->BeginCall("BeginRead");
    FLock->BeginRead();
    SetInside(AThread, true);
    FEngine->BeginCall(kReadCall);
    for (int slot = 0; slot < kStepSlots; ++slot) {
      const TStepResult seen =
          FEngine->Perform({TStepOpKind::Load, FFirstSlot + slot, 0, 0, kReadCall, 0});
      me.Slots[static_cast<std::size_t>(slot)] = seen.Value;
    }
    me.SlotsRead = true;
    // One unequal pair of neighbours is enough: 1 next to 3 means the read mixed two writes.
    me.Torn = std::ranges::adjacent_find(me.Slots, std::not_equal_to{}) != me.Slots.end();
    FEngine->BeginCall("EndRead");
    SetInside(AThread, false);
    FLock->EndRead();
    ++me.PassesDone;
  }
}

// Inside spans the same stretch as for a reader, from the end of BeginWrite to the last slot
// store. W0 stamps 1, 2, 1, 2 and W1 stamps 3, 4, 3, 4, so no stamp equals the slots' initial 0.
void TStepRun::WriterBody(int AThread) {
  TStepWorker& me = FWorkers[static_cast<std::size_t>(AThread)];
  while (FShape.Passes == 0 || me.PassesDone < FShape.Passes) {
    // Each write differs from the one before, whoever made it.
    const auto stamp =
        static_cast<std::uint32_t>(1 + 2 * (AThread - FShape.Readers) + me.PassesDone % 2);
    FEngine->BeginCall("BeginWrite");
    FLock->BeginWrite();
    SetInside(AThread, true);
    FEngine->BeginCall(kWriteCall);
    for (int slot = 0; slot < kStepSlots; ++slot) {
      FEngine->Perform({TStepOpKind::Store, FFirstSlot + slot, stamp, 0, kWriteCall, 0});
    }
    FEngine->BeginCall("EndWrite");
    SetInside(AThread, false);
    FLock->EndWrite();
    ++me.PassesDone;
  }
}

void TStepRun::SetInside(int AThread, bool AInside) {
  FWorkers[static_cast<std::size_t>(AThread)].Inside = AInside;
}

std::string TStepRun::ThreadName(int AThread) const {
  return IsWriter(AThread) ? "W" + std::to_string(AThread - FShape.Readers)
                           : "R" + std::to_string(AThread);
}

int TStepRun::ThreadFromName(std::string_view AName) const {
  for (int thread = 0; thread < ThreadCount(); ++thread) {
    if (ThreadName(thread) == AName) {
      return thread;
    }
  }
  return -1;
}

std::uint32_t TStepRun::Slot(int ASlot) const {
  return FEngine->Words()[static_cast<std::size_t>(FFirstSlot) + static_cast<std::size_t>(ASlot)];
}

// The range is checked first, so the -1 of an unknown name is refused and not used as an index.
bool TStepRun::CanTake(int AThread) const {
  return AThread >= 0 && AThread < ThreadCount() &&
         Threads()[static_cast<std::size_t>(AThread)].State == TStepThreadState::Ready;
}

// The returned column is a reference into the history, which the next Take may move.
const TStepColumn& TStepRun::Take(int AThread) {
  if (!CanTake(AThread)) {
    throw std::logic_error("a step taken on a thread that is not ready");
  }
  const TStepThread& thread = Threads()[static_cast<std::size_t>(AThread)];
  // This must be worked out before the engine's Take, which changes the call and what it saw
  // through the same reference.
  const bool firstLook = thread.Call == "BeginRead" && thread.Seen.empty();
  std::vector<bool> insideBefore;
  for (const TStepWorker& worker : FWorkers) {
    insideBefore.push_back(worker.Inside);
  }
  const std::uint32_t before = LockState();
  TStepColumn column;
  column.Record = FEngine->Take(AThread);
  const TStepRecord& record = column.Record;
  if (!record.Op.OnMutex() && record.Op.Object == kStateWord) {
    const std::uint32_t after = LockState();
    // The reader's first operation met a set writer bit, so it counts as arriving after that bit's
    // owner.
    if (firstLook && !IsWriter(AThread) && (before & kWriterBit) != 0) {
      FWorkers[static_cast<std::size_t>(AThread)].Behind = FBitOwner;
    }
    if ((before & kWriterBit) == 0 && (after & kWriterBit) != 0) {
      FBitOwner = AThread;
    } else if ((before & kWriterBit) != 0 && (after & kWriterBit) == 0) {
      // The readers behind this writer are released before FBitOwner is reset, as the comparison
      // needs the old owner.
      for (TStepWorker& worker : FWorkers) {
        if (worker.Behind == FBitOwner) {
          worker.Behind = -1;
        }
      }
      FBitOwner = -1;
    }
  }
  Judge(insideBefore);
  for (int other = 0; other < ThreadCount(); ++other) {
    column.States.push_back(Threads()[static_cast<std::size_t>(other)].State);
    column.Inside.push_back(FWorkers[static_cast<std::size_t>(other)].Inside);
  }
  column.State = LockState();
  FHistory.push_back(std::move(column));
  return FHistory.back();
}

// A reader that came inside in this step while still behind a writer has overtaken it. Behind is
// then cleared so that it does not carry over into the next pass. Stuck means that no thread is
// Ready though some have not finished.
void TStepRun::Judge(const std::vector<bool>& AInsideBefore) {
  FReaderEntered = false;
  bool readerInside = false;
  bool writerInside = false;
  for (int thread = 0; thread < ThreadCount(); ++thread) {
    TStepWorker& worker = FWorkers[static_cast<std::size_t>(thread)];
    if (IsWriter(thread)) {
      writerInside = writerInside || worker.Inside;
      continue;
    }
    readerInside = readerInside || worker.Inside;
    if (worker.Inside && !AInsideBefore[static_cast<std::size_t>(thread)]) {
      FReaderEntered = true;
      if (worker.Behind >= 0) {
        Reach(TStepGoal::WriterPreference);
      }
      worker.Behind = -1;
    }
  }
  if (readerInside && writerInside) {
    Reach(TStepGoal::Exclusion);
  }
  const bool anyReady = std::ranges::any_of(Threads(), [](const TStepThread& AThread) {
    return AThread.State == TStepThreadState::Ready;
  });
  if (!anyReady && !AllDone()) {
    Reach(TStepGoal::Stuck);
  }
}

void TStepRun::Reach(TStepGoal AGoal) {
  std::optional<int>& reached = FReached[static_cast<std::size_t>(AGoal)];
  // The first time is kept. Judge runs before the column is appended, so the step being judged is
  // the history's size plus one: 1 for the first step.
  if (!reached) {
    reached = static_cast<int>(FHistory.size()) + 1;
  }
}

std::optional<int> TStepRun::ReachedAt(TStepGoal AGoal) const {
  return FReached[static_cast<std::size_t>(AGoal)];
}

std::optional<TStepGoal> TStepRun::FirstReached() const {
  std::optional<TStepGoal> first;
  for (const TStepGoal goal : kStepGoals) {
    // With equal step numbers the goal listed earlier in kStepGoals wins.
    if (ReachedAt(goal) && (!first || *ReachedAt(goal) < *ReachedAt(*first))) {
      first = goal;
    }
  }
  return first;
}

bool TStepRun::AllDone() const {
  return std::ranges::all_of(Threads(), [](const TStepThread& AThread) {
    return AThread.State == TStepThreadState::Done;
  });
}

// Readers is also the index of W0, so the shape needs a writer. Owning the bit while still in
// BeginWrite counts as waiting even when the thread is Ready.
bool TStepRun::WriterWaits() const {
  const int writer = FShape.Readers;
  const TStepThread& thread = Threads()[static_cast<std::size_t>(writer)];
  return thread.State != TStepThreadState::Done && thread.Call == "BeginWrite" &&
         (FBitOwner == writer || thread.State == TStepThreadState::Asleep ||
          thread.State == TStepThreadState::Blocked);
}

std::string TStepRun::ObjectName(const TStepOp& AOp) const {
  // Mutexes and words are numbered separately, so index 0 could mean either until the kind is
  // checked.
  if (AOp.OnMutex()) {
    return "FWriters";
  }
  switch (AOp.Object) {
    case kStateWord:
      return "FState";
    case kDrainedWord:
      return "FDrained";
    default:
      return "slot" + std::to_string(AOp.Object - FFirstSlot);
  }
}

std::string TStepRun::StepText(int AThread, const TStepOp& AOp) const {
  return ThreadName(AThread) + " " + AOp.Function + " " + ObjectName(AOp) + "." +
         std::string(OpName(AOp.Kind));
}

std::vector<std::string> TStepRun::TakenSteps() const {
  std::vector<std::string> steps;
  steps.reserve(FHistory.size());
  for (const TStepColumn& column : FHistory) {
    steps.push_back(StepText(column.Record.Thread, column.Record.Op));
  }
  return steps;
}

std::string TStepRun::PendingText(int AThread) const {
  return StepText(AThread, Threads()[static_cast<std::size_t>(AThread)].Pending);
}

// Two states with equal keys are treated as the same by whoever compares them, so a value that can
// change a thread's path or a goal has to go in. Entries of varying length come after the state or
// the count that tells their length.
std::vector<std::uint32_t> TStepRun::Key() const {
  // The slots' values are left out: no thread's path and no goal depends on
  // them (they only show a torn read), and they would multiply the states.
  const std::vector<std::uint32_t>& words = FEngine->Words();
  std::vector<std::uint32_t> key(words.begin(), words.begin() + FFirstSlot);
  // Adding one turns the -1 of no owner into 0.
  key.push_back(static_cast<std::uint32_t>(WritersOwner() + 1));
  key.push_back(static_cast<std::uint32_t>(FBitOwner + 1));
  for (int thread = 0; thread < ThreadCount(); ++thread) {
    const TStepThread& state = Threads()[static_cast<std::size_t>(thread)];
    const TStepWorker& worker = FWorkers[static_cast<std::size_t>(thread)];
    key.push_back(static_cast<std::uint32_t>(state.State));
    key.push_back(FShape.Passes == 0 ? 0 : static_cast<std::uint32_t>(worker.PassesDone));
    if (state.State == TStepThreadState::Done) {
      continue;
    }
    // The call and the pending operation say where the thread stands; what
    // it saw since the call began holds every local the call has.
    const bool onSlots = state.Call == kReadCall || state.Call == kWriteCall;
    key.push_back(static_cast<std::uint32_t>(std::hash<std::string>{}(state.Call)));
    key.push_back(static_cast<std::uint32_t>(state.Pending.Kind) << 24U |
                  static_cast<std::uint32_t>(state.Pending.Object) << 16U |
                  static_cast<std::uint32_t>(state.Pending.Line));
    // A slot store's operand is its stamp, left out for the same reason as the slots' values.
    key.push_back(onSlots ? 0 : state.Pending.Operand);
    key.push_back(state.Pending.Desired);
    // Bit 0 is Inside and the rest is Behind plus one: outside and behind thread 3 gives 8.
    key.push_back(static_cast<std::uint32_t>(worker.Inside) |
                  static_cast<std::uint32_t>(worker.Behind + 1) << 1U);
    key.push_back(static_cast<std::uint32_t>(state.Seen.size()));
    // The count above already tells how many slots are done.
    if (onSlots) {
      continue;
    }
    for (const TStepResult& seen : state.Seen) {
      key.push_back(seen.Value);
      key.push_back(static_cast<std::uint32_t>(seen.Swapped));
    }
  }
  return key;
}

}  // namespace rwdemo
