#include "platform/mrew_synchronizer.h"

namespace rwdemo {

TMultiReadExclusiveWriteSynchronizer::~TMultiReadExclusiveWriteSynchronizer() {
  assert((FState.load(std::memory_order_relaxed) & ~kPhase) == 0 &&
         "lock destroyed while held or awaited");
}

void TMultiReadExclusiveWriteSynchronizer::BeginReadSlow() {
  std::uint32_t state = FState.load(std::memory_order_relaxed);
  for (;;) {
    if ((state & kWriter) == 0) {
      if (FState.compare_exchange_weak(state, state + kOneActive, std::memory_order_acquire,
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
    FState.wait(current, std::memory_order_acquire);
    current = FState.load(std::memory_order_acquire);
  }
}

void TMultiReadExclusiveWriteSynchronizer::WakeDrainedWriter() {
  FDrained.store(1, std::memory_order_release);
  FDrained.notify_one();
}

void TMultiReadExclusiveWriteSynchronizer::BeginWrite() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  // Held until EndWrite: the lock's own writer queue.
  FWriters.lock();
  const std::uint32_t before = FState.fetch_or(kWriter, std::memory_order_acq_rel);
  assert((before & kWriter) == 0 && "two writers at once");
  if ((before & kActiveMask) != 0) {
    // The last of these readers to leave sets FDrained.
    while (FDrained.load(std::memory_order_acquire) == 0) {
      FDrained.wait(0, std::memory_order_acquire);
    }
    FDrained.store(0, std::memory_order_relaxed);
  }
  assert((FState.load(std::memory_order_acquire) & kActiveMask) == 0 &&
         "write access given while readers are inside");
}

void TMultiReadExclusiveWriteSynchronizer::EndWrite() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  std::uint32_t state = FState.load(std::memory_order_relaxed);
  std::uint32_t admitted = 0;
  for (;;) {
    assert((state & kWriter) != 0 && (state & kActiveMask) == 0 && "EndWrite without write access");
    admitted = (state & kWaitingMask) / kOneWaiting;
    const std::uint32_t next = ((state & kPhase) ^ kPhase) | admitted;
    if (FState.compare_exchange_weak(state, next, std::memory_order_release,
                                     std::memory_order_relaxed)) {
      break;
    }
  }
  FWriters.unlock();
  if (admitted != 0) {
    FState.notify_all();
  }
}

bool TMultiReadExclusiveWriteSynchronizer::IsHeld() const {
  const std::uint32_t state = FState.load(std::memory_order_relaxed);
  return (state & (kWriter | kActiveMask)) != 0;
}

bool TMultiReadExclusiveWriteSynchronizer::IsWriteHeld() const {
  const std::uint32_t state = FState.load(std::memory_order_relaxed);
  return (state & kWriter) != 0 && (state & kActiveMask) == 0;
}

}  // namespace rwdemo
