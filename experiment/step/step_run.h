// TStepRun: one run of step mode. Readers and writers, as its shape says,
// pass through one copy of the lock over a TStepEngine: a reader takes read
// access, reads the slots and gives it back; a writer takes write access,
// stamps the slots and gives it back. Nothing moves but the steps taken, and
// the judge checks the goals after each.
//
// Threads are numbered readers first: R0.. then W0..
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "experiment/step/step_engine.h"
#include "experiment/step/step_shape.h"
#include "experiment/step/stepped_lock.h"

namespace rwdemo {

// One thread as the harness and the judge know it, besides its engine state.
struct TStepWorker {
  bool Inside = false;
  int PassesDone = 0;
  // The writer whose bit this reader saw at its first look in BeginRead, as
  // long as that writer has not ended its write; -1 otherwise.
  int Behind = -1;
  // A reader's last read: what each slot held, and whether they differ.
  std::array<std::uint32_t, kStepSlots> Slots{};
  bool SlotsRead = false;
  bool Torn = false;
};

// A column of the history: the step and what every thread was after it.
struct TStepColumn {
  TStepRecord Record;
  std::vector<TStepThreadState> States;
  std::vector<bool> Inside;
  std::uint32_t State = 0;
};

// What a run needs to return to where it was: the objects, each thread's
// state and every result it was given, and the judge's memory.
struct TStepRunState {
  std::vector<std::uint32_t> Words;
  std::vector<int> Owners;
  std::vector<TStepThreadState> States;
  std::vector<int> SinceLines;
  std::vector<std::vector<TStepResult>> Given;
  int BitOwner = -1;
  std::vector<int> Behind;
  std::array<std::optional<int>, kStepGoals.size()> Reached{};
};

class TStepRun {
 public:
  // A run from the start or, with AFrom, from a state of another run of the
  // same variant and shape (without its history). Throws std::system_error
  // when a thread cannot start.
  TStepRun(const TStepVariant& AVariant, const TStepShape& AShape,
           const TStepRunState* AFrom = nullptr);
  TStepRun(const TStepRun&) = delete;
  TStepRun& operator=(const TStepRun&) = delete;
  TStepRun(TStepRun&&) = delete;
  TStepRun& operator=(TStepRun&&) = delete;
  ~TStepRun();

  [[nodiscard]] const TStepVariant& Variant() const { return FVariant; }
  [[nodiscard]] const TStepShape& Shape() const { return FShape; }
  [[nodiscard]] int ThreadCount() const { return FShape.Readers + FShape.Writers; }
  [[nodiscard]] bool IsWriter(int AThread) const { return AThread >= FShape.Readers; }
  // "R0".."R2", "W0", "W1".
  [[nodiscard]] std::string ThreadName(int AThread) const;
  // The thread named so, or -1.
  [[nodiscard]] int ThreadFromName(std::string_view AName) const;

  [[nodiscard]] TStepRunState State() const;

  [[nodiscard]] bool CanTake(int AThread) const;
  // Takes AThread's step, which must be ready, and judges the state after it.
  const TStepColumn& Take(int AThread);

  [[nodiscard]] const std::vector<TStepThread>& Threads() const { return FEngine->Threads(); }
  [[nodiscard]] const std::vector<TStepWorker>& Workers() const { return FWorkers; }
  [[nodiscard]] std::uint32_t LockState() const { return FEngine->Words()[kStateWord]; }
  [[nodiscard]] std::uint32_t Drained() const { return FEngine->Words()[kDrainedWord]; }
  [[nodiscard]] std::uint32_t Slot(int ASlot) const;
  // The writers' mutex's owner, or -1.
  [[nodiscard]] int WritersOwner() const { return FEngine->MutexOwners()[0]; }
  [[nodiscard]] const std::vector<TStepColumn>& History() const { return FHistory; }

  // "FState", "FDrained", "FWriters", "slot0"...
  [[nodiscard]] std::string ObjectName(const TStepOp& AOp) const;
  // A step as the schedule file writes it: "W0 BeginWrite FState.fetch_or".
  [[nodiscard]] std::string StepText(int AThread, const TStepOp& AOp) const;
  // The steps taken so far, so written: the run's schedule.
  [[nodiscard]] std::vector<std::string> TakenSteps() const;
  // AThread's pending step so written.
  [[nodiscard]] std::string PendingText(int AThread) const;

  // The goals reached so far, and the step (1 = the first) that first
  // reached each.
  [[nodiscard]] std::optional<int> ReachedAt(TStepGoal AGoal) const;
  [[nodiscard]] std::optional<TStepGoal> FirstReached() const;
  [[nodiscard]] bool AllDone() const;

  // For the search: the state that decides every run from here on, pass
  // counts left out when passes are without end.
  [[nodiscard]] std::vector<std::uint32_t> Key() const;
  // With one writer: it has set the writer bit, or sleeps or blocks in
  // BeginWrite.
  [[nodiscard]] bool WriterWaits() const;
  // Whether the last step let a reader in.
  [[nodiscard]] bool ReaderEnteredLastStep() const { return FReaderEntered; }

  // The lock's state word's bits, as the judge decodes them.
  static constexpr std::uint32_t kWriterBit = 1U << 31U;
  static constexpr std::uint32_t kPhaseBit = 1U << 30U;
  static constexpr std::uint32_t kOneWaiting = 1U << 15U;
  static constexpr std::uint32_t kWaitingMask = 0x7fffU << 15U;
  static constexpr std::uint32_t kActiveMask = 0x7fffU;

 private:
  static constexpr int kStateWord = 0;
  static constexpr int kDrainedWord = 1;

  void ReaderBody(int AThread);
  void WriterBody(int AThread);
  void SetInside(int AThread, bool AInside);
  // Judges the goals after a step, from who was inside before it.
  void Judge(const std::vector<bool>& AInsideBefore);
  void Reach(TStepGoal AGoal);

  const TStepVariant& FVariant;
  TStepShape FShape;
  std::vector<TStepWorker> FWorkers;
  int FFirstSlot = 0;
  // The writer that set the writer bit, while it is set.
  int FBitOwner = -1;
  bool FReaderEntered = false;
  std::array<std::optional<int>, kStepGoals.size()> FReached{};
  std::vector<TStepColumn> FHistory;
  // Declared last: the engine goes first, unwinding its threads before the
  // lock they are parked in.
  std::unique_ptr<TSteppedLock> FLock;
  std::unique_ptr<TStepEngine> FEngine;
};

}  // namespace rwdemo
