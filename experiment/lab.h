// TLab: runs the workers' passes under a chosen lock and load, and records
// every step of every pass, for the lab window and the experiment.
//
// The workers get the lab as their cycle: readers pause and pass, writers
// fill, as the settings say, each pass the program's own (workers/passes.h)
// through the chosen lock's access and a stamping access around it
// (stamped_access.h): a pass that sees more than one fill is counted as torn.
//
// Recording: each worker pushes its steps into a ring of its own (lock-free,
// 8192 events of 16 bytes, 128 KiB per worker, 1.6 MiB for all thirteen).
// The pass never waits on it and never allocates: a full ring drops the step
// and counts it, and the worker's next step says that steps were lost before
// it. One consumer thread drains the rings (Drain). Counts that the figures
// need (passes, fills, torn passes, and every wait in a histogram) are kept
// in atomics as well, so a dropped step never changes a figure.
//
// A program that runs without the lab records nothing and pays nothing.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "experiment/lab_settings.h"
#include "experiment/lock_counts.h"
#include "experiment/stamped_access.h"
#include "experiment/trace_event.h"
#include "experiment/wait_histogram.h"
#include "platform/library_rwlock.h"
#include "platform/mrew_synchronizer.h"
#include "platform/spsc_ring.h"
#include "shared/shared_data.h"
#include "workers/worker_cycle.h"

namespace rwdemo {

// Totals since the lab began; each only grows.
struct TLabTotals {
  std::uint64_t ReaderPasses = 0;
  // Counted as each writer is let in to fill, as its wait ends.
  std::uint64_t Fills = 0;
  std::uint64_t TornPasses = 0;
  std::uint64_t DroppedEvents = 0;
};

class TLab final : public TWorkerCycle {
 public:
  static constexpr std::size_t kRingCapacity = 8192;
  using TRing = TSpscRing<TTraceEvent, kRingCapacity>;

  explicit TLab(const TLabSettings& ASettings = {});
  TLab(const TLab&) = delete;
  TLab& operator=(const TLab&) = delete;
  TLab(TLab&&) = delete;
  TLab& operator=(TLab&&) = delete;
  // Destroy it only after the workers that use it have ended.
  ~TLab();

  // Changes the load at once. A change of lock waits until no pass is inside
  // any lock, so that no pass begins under one lock and meets a pass under
  // another: at most one hold and one fill. Any thread but a worker's.
  // Throws std::invalid_argument for a lock this system lacks
  // (LockUnavailable), changing nothing.
  void Apply(const TLabSettings& ASettings);
  [[nodiscard]] TLabSettings Settings() const;

  // Readers stop making passes and the writers fill only when woken: used
  // at the end of a run, so that a writer starved under the reader-first
  // lock gets in and the workers can stop.
  void Quiesce() noexcept;

  // Nanoseconds since the lab began, on the clock the steps are stamped with.
  [[nodiscard]] std::int64_t Now() const noexcept;

  // The consumer's side, one thread at a time: appends every recorded step
  // to AEvents, lane by lane, each lane in its order.
  void Drain(std::vector<TTraceEvent>& AEvents);

  [[nodiscard]] TLabTotals Totals() const noexcept;
  // Whether ALane's worker lost its latest step (its ring full): what it
  // did after its last drained step is not known until its next one.
  [[nodiscard]] bool Dropping(std::int32_t ALane) const noexcept;
  // The lock as the passes report it, for the states diagram: who is inside
  // and who waits, whatever the lock, at one moment (lock_counts.h).
  [[nodiscard]] TLockSnapshot Snapshot() const noexcept;
  // When the worker on ALane asked for the lock it now waits for, or -1.
  [[nodiscard]] std::int64_t OpenAskTime(std::int32_t ALane) const noexcept;
  // Every wait for the lock that has ended, readers' and writers' apart. A
  // wait's ask is no longer open (OpenAskTime) once it is counted here.
  [[nodiscard]] TWaitHistogram& ReaderWaits() noexcept { return FReaderWaits; }
  [[nodiscard]] TWaitHistogram& WriterWaits() noexcept { return FWriterWaits; }

  // TWorkerCycle.
  bool ReaderIdle(std::int32_t AIndex) override;
  void ReaderPass(TSharedData& AStore, TReaderData& AData) override;
  bool WriterIdle(std::int32_t AIndex, TEvent& AWakeUp) override;
  void WriterPass(std::int32_t AIndex, TSharedData& AStore) override;

 private:
  struct TLane;
  [[nodiscard]] TLane& Lane(std::int32_t ALane) const noexcept;

  // Pushes one step of ALane's, marked when steps were lost before it.
  void Record(std::int32_t ALane, TTraceEvent AEvent) noexcept;
  void Record(std::int32_t ALane, TTraceStep AStep, std::uint32_t AFill = 0,
              bool ATorn = false) noexcept;
  // Off, once, when ALane's worker stops making passes.
  void GoIdle(std::int32_t ALane) noexcept;
  [[nodiscard]] std::chrono::microseconds Hold() const noexcept;
  // Where a worker stood as it came to the lab's gate.
  struct TAtGate {
    std::int64_t Time = 0;
    std::uint64_t LockChanges = 0;
  };
  [[nodiscard]] TAtGate AtGate() const noexcept;
  // Through the gate: Held first when a change of lock held the worker
  // there, then Ask, with the waiting counts kept.
  void Asking(std::int32_t ALane, const TAtGate& AAtGate) noexcept;
  // In, with the waiting counts kept and the wait counted.
  void LetIn(std::int32_t ALane, std::uint32_t AFill = 0) noexcept;
  // When writer AIndex is next due to fill on the clock, in ns.
  [[nodiscard]] std::int64_t NextFillDue(std::int32_t AIndex, std::int64_t AEveryNs) const noexcept;

  const std::chrono::steady_clock::time_point FEpoch;
  const std::unique_ptr<std::array<TLane, kLaneCount>> FLanes;
  // Each value's fill number, beside the store: written with the value under
  // the writer's lock, read with the sample.
  const std::unique_ptr<TFillStamps> FStamps;

  // Held shared by every pass, exclusively by a change of lock; the count
  // of changes tells a pass that it was held there.
  TMultiReadExclusiveWriteSynchronizer FGate;
  std::atomic<std::uint64_t> FLockChanges{0};
  std::atomic<TLockChoice> FLock;
  TLibraryRwLock FReaderFirst;
  // None where the system has no such lock.
  std::unique_ptr<TStrictWriterFirstRwLock> FStrictWriterFirst;

  std::atomic<std::int32_t> FReaders;
  std::atomic<std::int32_t> FWriters;
  std::atomic<std::int64_t> FPauseMicroseconds;
  std::atomic<std::int64_t> FHoldMicroseconds;
  // 0: only when woken.
  std::atomic<std::int64_t> FFillEveryMilliseconds;
  std::atomic<bool> FQuiesced{false};

  TLockCounts FCounts;
  TWaitHistogram FReaderWaits;
  TWaitHistogram FWriterWaits;
  std::atomic<std::uint64_t> FReaderPasses{0};
  std::atomic<std::uint64_t> FTornPasses{0};
  std::atomic<std::uint64_t> FFills{0};
  // The last fill's number, over all writers.
  std::atomic<std::uint32_t> FFillNumber{0};
};

}  // namespace rwdemo
