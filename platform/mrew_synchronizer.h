// TMultiReadExclusiveWriteSynchronizer: a multi-reader, single-writer lock
// that prefers writers.
//
// Any number of threads may hold read access together; write access excludes
// all readers and every other writer. Once a writer has asked (BeginWrite),
// readers that arrive after it wait until it has finished, even while readers
// from before are still inside. That is why writers get priority: with ten
// readers sampling back to back, a lock that lets new readers join an active
// read would keep the writer out for as long as they keep coming.
//
// A writer does not starve readers in turn: when it ends, it admits in one
// batch every reader that queued behind it, before the next writer can get
// in. So a writer waits for at most the readers that were inside when it
// asked, and a reader for at most one writer.
//
// The class is a template over its primitives (TSync: atomics with
// wait/notify, and a mutex); the program uses TMultiReadExclusiveWriteSynchronizer,
// the one instance over the standard library's, compiled once in the .cpp.
//
// State, one 32-bit atomic word (waits and wakes use the atomic's wait/notify):
//
//   bit 31     WRITER   a writer waits for the readers inside to leave, or writes
//   bit 30     PHASE    flips at every EndWrite; queued readers wait for the flip
//   bits 15-29 WAITING  readers queued behind the writer
//   bits 0-14  ACTIVE   readers inside
//
//   WRITER  ACTIVE  WAITING  meaning
//   0       0       0        free
//   0       n > 0   0        read-held by n readers
//   1       n > 0   m        writer waits for n readers; m readers queued
//   1       0       m        write-held; m readers queued
//
// Writers are serialised by a mutex held from BeginWrite to EndWrite, so at
// most one of them owns the WRITER bit. The last reader to leave while WRITER
// is set wakes the writer through a second word, FDrained.
//
// The algorithm is model-checked: a change here needs the same change in the
// model beside this file (mrew_synchronizer.pml), and the reverse. That model
// runs under sequential consistency; the memory orders below are checked
// separately, by compiling this very source over Relacy's atomics and mutex
// (tests/memory_model/), which explores the values every load may return
// under its order. That check covers every order used here, in builds with
// and without NDEBUG; its table of weakened variants (each order weakened one
// step at a time, the wake-up sent before the store, the drain skipped, the
// phase flip removed, readers let past a waiting writer) sits in
// tests/memory_model/CMakeLists.txt, each with the verdict it must get.
//
// Orders stronger than needed, kept on purpose:
//   - BeginWrite's fetch_or is acq_rel; acquire would do, since no thread
//     reads the writer's earlier writes through its announcement. On x86 a
//     locked read-modify-write is a full barrier whatever its order, and
//     elsewhere the release costs nothing next to the drain that may follow.
//   - The two waits pass acquire although the load after each also
//     acquires; each loop then stays correct should its reload go.
// The invariant asserts load the state relaxed: an acquire there would add
// the very ordering a weakened order removes, and hide the fault in debug
// builds.
//
// Callers: the thread that began an access ends it; no thread nests accesses.
// Destroy the lock only when no thread is inside any of its member
// functions: EndWrite and the last EndRead wake waiters after the state
// change that frees the lock, so returning from them, not just having freed
// the lock, is what ends a thread's use of it.
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>

#include "platform/std_sync.h"
#include "platform/thread_annotations.h"

namespace rwdemo {

template <typename TSync>
class RWDEMO_CAPABILITY("mutex") TBasicMultiReadExclusiveWriteSynchronizer {
 public:
  TBasicMultiReadExclusiveWriteSynchronizer() = default;
  TBasicMultiReadExclusiveWriteSynchronizer(const TBasicMultiReadExclusiveWriteSynchronizer&) =
      delete;
  TBasicMultiReadExclusiveWriteSynchronizer& operator=(
      const TBasicMultiReadExclusiveWriteSynchronizer&) = delete;
  TBasicMultiReadExclusiveWriteSynchronizer(TBasicMultiReadExclusiveWriteSynchronizer&&) = delete;
  TBasicMultiReadExclusiveWriteSynchronizer& operator=(
      TBasicMultiReadExclusiveWriteSynchronizer&&) = delete;
  ~TBasicMultiReadExclusiveWriteSynchronizer();

  // Returns with read access; waits while a writer writes or waits.
  void BeginRead() RWDEMO_ACQUIRE_SHARED() {
    std::uint32_t state = FState.load(std::memory_order_relaxed);
    if ((state & kWriter) == 0 &&
        FState.compare_exchange_weak(state, state + kOneActive,
                                     std::memory_order_acquire,  // variant: begin_read_cas_relaxed
                                     std::memory_order_relaxed)) {
      return;
    }
    BeginReadSlow();
  }

  // Gives back the calling thread's read access.
  void EndRead() RWDEMO_RELEASE_SHARED() {
    // acq_rel: the last reader out passes every reader's accesses on to the writer.
    const std::uint32_t before = FState.fetch_sub(
        kOneActive, std::memory_order_acq_rel);  // variant: end_read_release, end_read_acquire
    assert((before & kActiveMask) != 0 && "EndRead without BeginRead");
    if ((before & kWriter) != 0 && (before & kActiveMask) == kOneActive) {
      WakeDrainedWriter();
    }
  }

  // Bars new readers at once, then returns when the readers inside have left
  // and no other writer holds write access.
  void BeginWrite() RWDEMO_ACQUIRE();

  // Gives back write access and admits the readers that queued meanwhile.
  void EndWrite() RWDEMO_RELEASE();

  // Debug checks that some thread holds read or write access; they also tell
  // Clang's analysis that guarded data may be read (or written) here.
  void AssertReaderHeld() const RWDEMO_ASSERT_SHARED_CAPABILITY(this) {
    assert(IsHeld() && "store accessed without an access token");
  }
  void AssertWriterHeld() const RWDEMO_ASSERT_CAPABILITY(this) {
    assert(IsWriteHeld() && "store written without a write token");
  }

  // Snapshots of the state for tests and diagnostics; stale once returned.
  [[nodiscard]] bool IsWriterPending() const noexcept {
    return (FState.load(std::memory_order_acquire) & kWriter) != 0;
  }
  [[nodiscard]] std::uint32_t ActiveReaders() const noexcept {
    return FState.load(std::memory_order_acquire) & kActiveMask;
  }
  [[nodiscard]] std::uint32_t QueuedReaders() const noexcept {
    return (FState.load(std::memory_order_acquire) & kWaitingMask) / kOneWaiting;
  }

 private:
  static constexpr std::uint32_t kWriter = 1U << 31U;
  static constexpr std::uint32_t kPhase = 1U << 30U;
  static constexpr std::uint32_t kOneWaiting = 1U << 15U;
  static constexpr std::uint32_t kWaitingMask = 0x7fffU << 15U;
  static constexpr std::uint32_t kOneActive = 1U;
  static constexpr std::uint32_t kActiveMask = 0x7fffU;

  void BeginReadSlow();
  void WakeDrainedWriter();
  [[nodiscard]] bool IsHeld() const;
  [[nodiscard]] bool IsWriteHeld() const;

  typename TSync::template Atomic<std::uint32_t> FState{0};
  // 1 once the readers a writer waits for have all left; reset by that writer.
  typename TSync::template Atomic<std::uint32_t> FDrained{0};
  typename TSync::Mutex FWriters;
};

// The program's lock.
using TMultiReadExclusiveWriteSynchronizer = TBasicMultiReadExclusiveWriteSynchronizer<TStdSync>;
// Compiled once, in mrew_synchronizer.cpp: callers inline only the fast paths
// above, as they would for an ordinary class.
extern template class TBasicMultiReadExclusiveWriteSynchronizer<TStdSync>;

template <typename TSync>
TBasicMultiReadExclusiveWriteSynchronizer<TSync>::~TBasicMultiReadExclusiveWriteSynchronizer() {
  assert((FState.load(std::memory_order_relaxed) & ~kPhase) == 0 &&
         "lock destroyed while held or awaited");
}

template <typename TSync>
void TBasicMultiReadExclusiveWriteSynchronizer<TSync>::BeginReadSlow() {
  std::uint32_t state = FState.load(std::memory_order_relaxed);
  for (;;) {
    if ((state & kWriter) == 0) {  // variant: reader_joins_past_waiting_writer
      if (FState.compare_exchange_weak(
              state, state + kOneActive,
              std::memory_order_acquire,  // variant: begin_read_slow_cas_relaxed
              std::memory_order_relaxed)) {
        return;
      }
      continue;
    }
    // A writer waits or writes: queue behind it. Its EndWrite makes us active.
    assert((state & kWaitingMask) != kWaitingMask && "too many queued readers");
    if (FState.compare_exchange_weak(state, state + kOneWaiting, std::memory_order_relaxed,
                                     std::memory_order_relaxed)) {
      break;
    }
  }
  const std::uint32_t queuedPhase = state & kPhase;
  std::uint32_t current = state + kOneWaiting;
  // Only the EndWrite that admits us flips the phase; the next writer cannot
  // flip it back before we leave, since we count as active from then on.
  while ((current & kPhase) == queuedPhase) {
    FState.wait(current, std::memory_order_acquire);   // variant: queued_reader_wait_relaxed
    current = FState.load(std::memory_order_acquire);  // variant: queued_reader_reload_relaxed
  }
}

template <typename TSync>
void TBasicMultiReadExclusiveWriteSynchronizer<TSync>::WakeDrainedWriter() {
  FDrained.store(1,
                 std::memory_order_release);  // variant: drained_store_relaxed, wake_before_store
  FDrained.notify_one();                      // variant: wake_before_store
}

template <typename TSync>
void TBasicMultiReadExclusiveWriteSynchronizer<TSync>::BeginWrite()
    RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  // Held until EndWrite: the lock's own writer queue.
  FWriters.lock();
  const std::uint32_t before = FState.fetch_or(
      kWriter, std::memory_order_acq_rel);  // variant: begin_write_acquire, begin_write_release
  assert((before & kWriter) == 0 && "two writers at once");
  if ((before & kActiveMask) != 0) {  // variant: drain_skipped
    // The last of these readers to leave sets FDrained.
    while (FDrained.load(std::memory_order_acquire) == 0) {  // variant: drained_load_relaxed
      FDrained.wait(0, std::memory_order_acquire);           // variant: drained_wait_relaxed
    }
    FDrained.store(0, std::memory_order_relaxed);
  }
  assert((FState.load(std::memory_order_relaxed) & kActiveMask) == 0 &&
         "write access given while readers are inside");
}

template <typename TSync>
void TBasicMultiReadExclusiveWriteSynchronizer<TSync>::EndWrite() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  std::uint32_t state = FState.load(std::memory_order_relaxed);
  std::uint32_t admitted = 0;
  for (;;) {
    assert((state & kWriter) != 0 && (state & kActiveMask) == 0 && "EndWrite without write access");
    admitted = (state & kWaitingMask) / kOneWaiting;
    const std::uint32_t next =
        ((state & kPhase) ^ kPhase) | admitted;  // variant: phase_flip_removed
    if (FState.compare_exchange_weak(state, next,
                                     std::memory_order_release,  // variant: end_write_relaxed
                                     std::memory_order_relaxed)) {
      break;
    }
  }
  FWriters.unlock();
  if (admitted != 0) {
    FState.notify_all();
  }
}

template <typename TSync>
bool TBasicMultiReadExclusiveWriteSynchronizer<TSync>::IsHeld() const {
  const std::uint32_t state = FState.load(std::memory_order_relaxed);
  return (state & (kWriter | kActiveMask)) != 0;
}

template <typename TSync>
bool TBasicMultiReadExclusiveWriteSynchronizer<TSync>::IsWriteHeld() const {
  const std::uint32_t state = FState.load(std::memory_order_relaxed);
  return (state & kWriter) != 0 && (state & kActiveMask) == 0;
}

}  // namespace rwdemo
