// TLatch: a single-use count-down that threads wait on, as std::latch, over
// the program's own wait (platform/waitable_atomic.h), which cannot miss a
// wake-up on any target; the standard library's latch waits on its atomic
// wait and so can hang on Windows.
//
// Memory ordering: everything a thread wrote before its CountDown is visible
// to every thread whose Wait returned.
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>

#include "platform/waitable_atomic.h"

namespace rwdemo {

class TLatch {
 public:
  explicit TLatch(std::uint32_t ACount) : FLeft(ACount) {}
  TLatch(const TLatch&) = delete;
  TLatch& operator=(const TLatch&) = delete;
  TLatch(TLatch&&) = delete;
  TLatch& operator=(TLatch&&) = delete;
  ~TLatch() = default;

  // Counts down by one; the count must not go below zero.
  void CountDown() {
    const std::uint32_t before = FLeft.fetch_sub(1, std::memory_order_acq_rel);
    assert(before != 0 && "latch counted down past zero");
    if (before == 1) {
      FLeft.notify_all();
    }
  }

  // Returns once the count is zero.
  void Wait() const {
    for (std::uint32_t left = FLeft.load(std::memory_order_acquire); left != 0;
         left = FLeft.load(std::memory_order_acquire)) {
      FLeft.wait(left, std::memory_order_acquire);
    }
  }

  // Counts down, then waits for the others: a single-use barrier.
  void ArriveAndWait() {
    CountDown();
    Wait();
  }

 private:
  TWaitableAtomic<std::uint32_t> FLeft;
};

}  // namespace rwdemo
