/*
 * Runs each body on a real thread but lets the bodies move only one at a time. A thread parks in
 * Perform with its next operation pending; Take applies that operation to the engine's own words
 * and mutexes, then lets the thread run to its next one or its end. FMutex guards this state, each
 * thread sleeps on its own Wake, and the controller waits on FControllerWake. The order is objects
 * first, then Start, Restore if a saved state is wanted, and Take for each step.
 */
#include "experiment/step/step_engine.h"

#include <stdexcept>
#include <utility>

namespace rwdemo {

namespace {

// The engine that stepped objects built on this thread belong to, set by TObjectScope.
thread_local TStepEngine* t_constructing = nullptr;
// Set only in Run, so it is null outside the engine's own threads. Perform uses it to tell the two
// cases apart.
thread_local TStepEngine* t_engine = nullptr;
thread_local int t_thread = -1;

}  // namespace

std::string_view OpName(TStepOpKind AKind) {
  switch (AKind) {
    case TStepOpKind::Load:
      return "load";
    case TStepOpKind::Store:
      return "store";
    case TStepOpKind::FetchSub:
      return "fetch_sub";
    case TStepOpKind::FetchOr:
      return "fetch_or";
    case TStepOpKind::CompareExchange:
      return "compare_exchange_weak";
    case TStepOpKind::Wait:
      return "wait";
    case TStepOpKind::NotifyOne:
      return "notify_one";
    case TStepOpKind::NotifyAll:
      return "notify_all";
    case TStepOpKind::Lock:
      return "lock";
    case TStepOpKind::Unlock:
      return "unlock";
  }
  return "?";
}

// The previous engine is kept and put back by the destructor, so scopes can nest.
TStepEngine::TObjectScope::TObjectScope(TStepEngine& AEngine) : FPrevious(t_constructing) {
  t_constructing = &AEngine;
}

TStepEngine::TObjectScope::~TObjectScope() { t_constructing = FPrevious; }

TStepEngine& TStepEngine::Constructing() {
  if (t_constructing == nullptr) {
    throw std::logic_error("a stepped object built outside an engine's object scope");
  }
  return *t_constructing;
}

TStepEngine* TStepEngine::Current() { return t_engine; }

int TStepEngine::CurrentThread() { return t_thread; }

int TStepEngine::AddWord(std::uint32_t AInitial) {
  // Words and mutexes are numbered separately, each from 0. Apply uses an operation's Object as
  // the index into one list or the other.
  FWords.push_back(AInitial);
  return static_cast<int>(FWords.size()) - 1;
}

int TStepEngine::AddMutex() {
  // An owner of -1 means the mutex is free.
  FOwners.push_back(-1);
  return static_cast<int>(FOwners.size()) - 1;
}

TStepEngine::~TStepEngine() {
  {
    const std::lock_guard lock(FMutex);
    // Parked threads wake, see FUnwinding and throw TStepUnwind out of Perform, so that their
    // bodies end early. The lock must be released before the joins, because each thread needs
    // FMutex to wake and to finish Run.
    FUnwinding = true;
    for (const auto& parking : FParking) {
      parking->Wake.notify_one();
    }
  }
  for (std::thread& thread : FRunning) {
    thread.join();
  }
}

void TStepEngine::Start(std::vector<TBody> ABodies,
                        std::vector<std::vector<TStepResult>> AScripts) {
  if (!FRunning.empty()) {
    throw std::logic_error("a step engine started twice");
  }
  // Sized before a thread starts, since Perform keeps references to its elements while it waits.
  FThreads.resize(ABodies.size());
  FGiven.resize(ABodies.size());
  FScripts = std::move(AScripts);
  FScripts.resize(ABodies.size());
  for (std::size_t i = 0; i < ABodies.size(); ++i) {
    FParking.push_back(std::make_unique<TParking>());
  }
  FRunning.reserve(ABodies.size());
  std::unique_lock lock(FMutex);
  for (std::size_t i = 0; i < ABodies.size(); ++i) {
    const int thread = static_cast<int>(i);
    FParking[i]->Running = true;
    FRunning.emplace_back([this, thread, body = std::move(ABodies[i])] { Run(thread, body); });
    // Each thread runs to its first unscripted operation or its end before the next one starts, so
    // the bodies' opening code never overlaps. The wait releases FMutex, without which the new
    // thread could not park.
    FControllerWake.wait(lock, [&] { return !FParking[i]->Running; });
  }
  if (FFailure) {
    // The exchange clears the failure, so it is reported once.
    std::rethrow_exception(std::exchange(FFailure, nullptr));
  }
}

// Scripted results leave words and mutexes untouched, so after Start they still hold their initial
// values; this puts in the ones that fit. A finished thread stays Done, and pending operations
// remain those the threads parked with. The vectors must cover the engine's objects and threads.
void TStepEngine::Restore(const std::vector<std::uint32_t>& AWords, const std::vector<int>& AOwners,
                          const std::vector<TStepThreadState>& AStates,
                          const std::vector<int>& ASinceLines) {
  const std::lock_guard lock(FMutex);
  FWords = AWords;
  FOwners = AOwners;
  for (std::size_t thread = 0; thread < FThreads.size(); ++thread) {
    if (FThreads[thread].State != TStepThreadState::Done) {
      FThreads[thread].State = AStates[thread];
      FThreads[thread].SinceLine = ASinceLines[thread];
    }
  }
}

void TStepEngine::Run(int AThread, const TBody& ABody) {
  t_engine = this;
  t_thread = AThread;
  std::exception_ptr failure;
  try {
    // TStepUnwind only ends the body and is no failure. Another exception is kept for the
    // controller's thread, the first one winning.
    ABody();
  } catch (const TStepUnwind&) {
  } catch (...) {
    failure = std::current_exception();
  }
  const std::lock_guard lock(FMutex);
  FThreads[static_cast<std::size_t>(AThread)].State = TStepThreadState::Done;
  if (failure && !FFailure) {
    FFailure = failure;
  }
  // Needed after a failure too, or the controller would wait forever for this thread to park.
  FParking[static_cast<std::size_t>(AThread)]->Running = false;
  FControllerWake.notify_one();
}

TStepResult TStepEngine::Perform(const TStepOp& AOp) {
  if (t_engine != this) {
    // Off the stepped threads (a destructor's check, say): at once.
    TStepRecord record;
    // Applied without FMutex, so the stepped threads must not be running then.
    return Apply(-1, AOp, record);
  }
  const auto index = static_cast<std::size_t>(t_thread);
  std::unique_lock lock(FMutex);
  TStepThread& me = FThreads[index];
  // While the script lasts, its results are handed out without parking or applying anything. With
  // a script of three results, the first three operations return at once and the fourth parks.
  if (std::vector<TStepResult>& script = FScripts[index]; FGiven[index].size() < script.size()) {
    const TStepResult result = script[FGiven[index].size()];
    me.Seen.push_back(result);
    me.Retries += AOp.Kind == TStepOpKind::CompareExchange && !result.Swapped ? 1 : 0;
    FGiven[index].push_back(result);
    return result;
  }
  TParking& parking = *FParking[index];
  me.Pending = AOp;
  me.State = TStepThreadState::Ready;
  parking.Running = false;
  FControllerWake.notify_one();
  // Go is set under the same mutex, so a wake-up cannot be missed, and a spurious one goes back to
  // waiting.
  parking.Wake.wait(lock, [&] { return parking.Go || FUnwinding; });
  if (FUnwinding) {
    throw TStepUnwind{};
  }
  parking.Go = false;
  // Take stored this operation's result before it set Go, so the last entry is the right one.
  return FGiven[index].back();
}

void TStepEngine::BeginCall(std::string_view ACall) {
  const std::lock_guard lock(FMutex);
  TStepThread& me = FThreads[static_cast<std::size_t>(t_thread)];
  me.Call = ACall;
  // Seen and Retries cover the current call only, while FGiven keeps the results since Start.
  me.Seen.clear();
  me.Retries = 0;
}

TStepRecord TStepEngine::Take(int AThread) {
  const auto index = static_cast<std::size_t>(AThread);
  std::unique_lock lock(FMutex);
  TStepThread& me = FThreads.at(index);
  if (me.State != TStepThreadState::Ready) {
    throw std::logic_error("a step taken on a thread that is not ready");
  }
  TStepRecord record;
  record.Thread = AThread;
  record.Op = me.Pending;
  record.Result = Apply(AThread, me.Pending, record);
  record.After = me.State;
  // Still Ready means the operation is complete. Otherwise the thread stays parked with the same
  // operation pending, gets no result, and the operation is applied afresh once it is readied. A
  // wait for 1 on a word holding 1 sleeps; after a store of 0 and a notify, the next Take finds 0
  // and lets the thread go on.
  if (me.State == TStepThreadState::Ready) {
    me.Seen.push_back(record.Result);
    me.Retries += record.Op.Kind == TStepOpKind::CompareExchange && !record.Result.Swapped ? 1 : 0;
    FGiven[index].push_back(record.Result);
    RunOn(lock, AThread);
    // Read again, because the thread may have ended while it ran on.
    record.After = me.State;
  } else {
    me.SinceLine = me.Pending.Line;
  }
  if (FFailure) {
    std::rethrow_exception(std::exchange(FFailure, nullptr));
  }
  return record;
}

void TStepEngine::RunOn(std::unique_lock<std::mutex>& ALock, int AThread) {
  TParking& parking = *FParking[static_cast<std::size_t>(AThread)];
  parking.Go = true;
  // Set before the wait, whose condition would otherwise be true at once.
  parking.Running = true;
  parking.Wake.notify_one();
  FControllerWake.wait(ALock, [&] { return !parking.Running; });
}

// Only marks the thread as able to step; it runs when Take picks it.
void TStepEngine::Ready(int AThread, TStepRecord& ARecord) {
  FThreads[static_cast<std::size_t>(AThread)].State = TStepThreadState::Ready;
  ARecord.Readied.push_back(AThread);
}

TStepResult TStepEngine::Apply(int AThread, const TStepOp& AOp, TStepRecord& ARecord) {
  TStepResult result;
  TStepThread* const me = AThread < 0 ? nullptr : &FThreads[static_cast<std::size_t>(AThread)];
  const auto object = static_cast<std::size_t>(AOp.Object);
  if (AOp.OnMutex()) {
    int& owner = FOwners.at(object);
    if (AOp.Kind == TStepOpKind::Lock) {
      if (owner >= 0) {
        if (me == nullptr) {
          throw std::logic_error("a stepped mutex locked twice off the stepped threads");
        }
        me->State = TStepThreadState::Blocked;
      } else {
        // Off the stepped threads this is -1, which leaves the mutex free.
        owner = AThread;
      }
      return result;
    }
    owner = -1;
    // The mutex is handed to nobody: each thread blocked on it becomes ready and tries its lock
    // again. The first one taken gets it, and the others block once more.
    for (std::size_t i = 0; i < FThreads.size(); ++i) {
      const TStepThread& other = FThreads[i];
      if (other.State == TStepThreadState::Blocked && other.Pending.Object == AOp.Object &&
          other.Pending.Kind == TStepOpKind::Lock) {
        Ready(static_cast<int>(i), ARecord);
      }
    }
    return result;
  }
  std::uint32_t& word = FWords.at(object);
  // Only what the calling code gets back is a result: a store's or a
  // wait's old value is not, and would only tell states apart that are
  // the same to the code.
  const bool returnsValue = AOp.Kind == TStepOpKind::Load || AOp.Kind == TStepOpKind::FetchSub ||
                            AOp.Kind == TStepOpKind::FetchOr ||
                            AOp.Kind == TStepOpKind::CompareExchange;
  result.Value = returnsValue ? word : 0;
  switch (AOp.Kind) {
    case TStepOpKind::Load:
      break;
    case TStepOpKind::Store:
      word = AOp.Operand;
      break;
    case TStepOpKind::FetchSub:
      // Unsigned, so it wraps: 0 less 1 gives 4294967295.
      word -= AOp.Operand;
      break;
    case TStepOpKind::FetchOr:
      word |= AOp.Operand;
      break;
    case TStepOpKind::CompareExchange:
      // As a strong exchange: a spurious failure would only repeat a step.
      result.Swapped = word == AOp.Operand;
      if (result.Swapped) {
        word = AOp.Desired;
      }
      break;
    case TStepOpKind::Wait:
      // A word that already differs lets the thread pass. Off the stepped threads there is nobody
      // to put to sleep, so the wait returns at once.
      if (word == AOp.Operand && me != nullptr) {
        me->State = TStepThreadState::Asleep;
      }
      break;
    case TStepOpKind::NotifyOne:
    case TStepOpKind::NotifyAll:
      for (std::size_t i = 0; i < FThreads.size(); ++i) {
        const TStepThread& other = FThreads[i];
        if (other.State == TStepThreadState::Asleep && other.Pending.Object == AOp.Object &&
            other.Pending.Kind == TStepOpKind::Wait) {
          Ready(static_cast<int>(i), ARecord);
          if (AOp.Kind == TStepOpKind::NotifyOne) {
            // Leaves the loop, not the switch: notify_one readies the sleeper with the lowest
            // number and no other.
            break;
          }
        }
      }
      break;
    // Mutex operations returned above and do not get here.
    case TStepOpKind::Lock:
    case TStepOpKind::Unlock:
      break;
  }
  return result;
}

}  // namespace rwdemo
