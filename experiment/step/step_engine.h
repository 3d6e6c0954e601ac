// TStepEngine: runs a few real threads one operation at a time. Each thread
// runs freely up to its next operation on a shared object (an atomic word or
// a mutex, made by TStepSync), then parks there; the operation is carried
// out, and its thread let on to the next one, only when the controller takes
// that thread's step. So exactly one thread, or the controller, runs at any
// moment, and a run is decided by the order of its steps alone.
//
// The objects live in the engine: an atomic or mutex built while a
// TObjectScope is open registers itself there, which is how the lock's own
// members, constructed with nothing but their value, find it.
//
// Destroying the engine unwinds every parked thread: its pending operation
// throws TStepUnwind, out of whatever it was in the middle of.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "experiment/step/step_op.h"

namespace rwdemo {

// Thrown on a stepped thread, from its pending operation, when the engine
// goes; nothing is meant to catch it but the thread's own start.
struct TStepUnwind {};

enum class TStepThreadState : std::uint8_t {
  // Its next operation can be taken.
  Ready,
  // In a wait on a word that held the old value; a notify makes it Ready.
  Asleep,
  // On a mutex someone else holds; the unlock makes it Ready.
  Blocked,
  // Its body has returned.
  Done,
};

// What a thread is doing, as the judge and the window see it.
struct TStepThread {
  TStepThreadState State = TStepThreadState::Ready;
  // The operation it waits to perform (its last one, once Done).
  TStepOp Pending;
  // The harness's name for what the thread is in ("BeginRead", "Read"...) and
  // what every operation gave it since that began.
  std::string Call;
  std::vector<TStepResult> Seen;
  // The compare-exchanges that failed since the call began.
  int Retries = 0;
  // Where the thread fell asleep or blocked (the wait's or lock's line).
  int SinceLine = 0;
};

// What one step did.
struct TStepRecord {
  int Thread = 0;
  TStepOp Op;
  TStepResult Result;
  // The thread's state after it: Ready unless the step put it to sleep,
  // blocked it, or it ran to its end.
  TStepThreadState After = TStepThreadState::Ready;
  // The threads a notify or an unlock made Ready.
  std::vector<int> Readied;
};

class TStepEngine {
 public:
  using TBody = std::function<void()>;

  TStepEngine() = default;
  TStepEngine(const TStepEngine&) = delete;
  TStepEngine& operator=(const TStepEngine&) = delete;
  TStepEngine(TStepEngine&&) = delete;
  TStepEngine& operator=(TStepEngine&&) = delete;
  ~TStepEngine();

  // While one is open on this thread, TStepSync's objects register with the
  // engine.
  class TObjectScope {
   public:
    explicit TObjectScope(TStepEngine& AEngine);
    TObjectScope(const TObjectScope&) = delete;
    TObjectScope& operator=(const TObjectScope&) = delete;
    TObjectScope(TObjectScope&&) = delete;
    TObjectScope& operator=(TObjectScope&&) = delete;
    ~TObjectScope();

   private:
    TStepEngine* FPrevious;
  };
  // The engine of the scope open on this thread; throws std::logic_error
  // when none is.
  [[nodiscard]] static TStepEngine& Constructing();

  [[nodiscard]] int AddWord(std::uint32_t AInitial);
  [[nodiscard]] int AddMutex();

  // Starts a thread for each body, one after the other, each run up to its
  // first operation. Once.
  //
  // With AScripts, a thread is first given the results of its script, one
  // per operation and at once, as if its steps had been taken; it parks at
  // its first operation past them. Restore then puts back the objects and
  // the threads' states the scripts were recorded in. That is how a run
  // returns to a state without taking its steps one hand-over at a time:
  // a thread's code depends on nothing but what its operations give it.
  void Start(std::vector<TBody> ABodies, std::vector<std::vector<TStepResult>> AScripts = {});
  void Restore(const std::vector<std::uint32_t>& AWords, const std::vector<int>& AOwners,
               const std::vector<TStepThreadState>& AStates, const std::vector<int>& ASinceLines);
  // Every result each thread has been given since it started: its script.
  [[nodiscard]] const std::vector<std::vector<TStepResult>>& Given() const { return FGiven; }

  // Carries out AThread's pending operation and runs it on to its next one.
  // The thread must be Ready. Rethrows what a body threw.
  TStepRecord Take(int AThread);

  [[nodiscard]] const std::vector<TStepThread>& Threads() const { return FThreads; }
  [[nodiscard]] const std::vector<std::uint32_t>& Words() const { return FWords; }
  // Each mutex's owner, or -1.
  [[nodiscard]] const std::vector<int>& MutexOwners() const { return FOwners; }

  // For the stepped threads themselves (TStepSync and the harness).
  TStepResult Perform(const TStepOp& AOp);
  // Starts what the calling thread is in, forgetting what it saw.
  void BeginCall(std::string_view ACall);
  // The engine the calling stepped thread runs in, and its index; nullptr
  // and -1 off the stepped threads.
  [[nodiscard]] static TStepEngine* Current();
  [[nodiscard]] static int CurrentThread();

 private:
  struct TParking {
    std::condition_variable Wake;
    bool Go = false;
    bool Running = false;
  };

  TStepResult Apply(int AThread, const TStepOp& AOp, TStepRecord& ARecord);
  void Ready(int AThread, TStepRecord& ARecord);
  void RunOn(std::unique_lock<std::mutex>& ALock, int AThread);
  void Run(int AThread, const TBody& ABody);

  std::vector<std::uint32_t> FWords;
  std::vector<int> FOwners;
  std::vector<TStepThread> FThreads;
  std::vector<std::vector<TStepResult>> FGiven;
  std::vector<std::vector<TStepResult>> FScripts;

  std::mutex FMutex;
  std::condition_variable FControllerWake;
  std::vector<std::unique_ptr<TParking>> FParking;
  bool FUnwinding = false;
  std::exception_ptr FFailure;
  std::vector<std::thread> FRunning;
};

}  // namespace rwdemo
