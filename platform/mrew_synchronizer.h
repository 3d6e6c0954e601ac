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
// State, one 32-bit atomic word (waits and wakes use std::atomic wait/notify):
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
// model beside this file (mrew_synchronizer.pml), and the reverse.
//
// Callers: the thread that began an access ends it; no thread nests accesses;
// the lock is destroyed only when no thread holds or waits for it.
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>
#include <mutex>

#include "platform/thread_annotations.h"

namespace rwdemo {

class RWDEMO_CAPABILITY("mutex") TMultiReadExclusiveWriteSynchronizer {
 public:
  TMultiReadExclusiveWriteSynchronizer() = default;
  TMultiReadExclusiveWriteSynchronizer(const TMultiReadExclusiveWriteSynchronizer&) = delete;
  TMultiReadExclusiveWriteSynchronizer& operator=(const TMultiReadExclusiveWriteSynchronizer&) =
      delete;
  TMultiReadExclusiveWriteSynchronizer(TMultiReadExclusiveWriteSynchronizer&&) = delete;
  TMultiReadExclusiveWriteSynchronizer& operator=(TMultiReadExclusiveWriteSynchronizer&&) = delete;
  ~TMultiReadExclusiveWriteSynchronizer();

  // Returns with read access; waits while a writer writes or waits.
  void BeginRead() RWDEMO_ACQUIRE_SHARED() {
    std::uint32_t state = FState.load(std::memory_order_relaxed);
    if ((state & kWriter) == 0 &&
        FState.compare_exchange_weak(state, state + kOneActive, std::memory_order_acquire,
                                     std::memory_order_relaxed)) {
      return;
    }
    BeginReadSlow();
  }

  // Gives back the calling thread's read access.
  void EndRead() RWDEMO_RELEASE_SHARED() {
    // acq_rel: the last reader out passes every reader's accesses on to the writer.
    const std::uint32_t before = FState.fetch_sub(kOneActive, std::memory_order_acq_rel);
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

  std::atomic<std::uint32_t> FState{0};
  // 1 once the readers a writer waits for have all left; reset by that writer.
  std::atomic<std::uint32_t> FDrained{0};
  std::mutex FWriters;
};

}  // namespace rwdemo
