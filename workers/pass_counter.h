// TPassCounter: counts a worker's finished passes, and lets another thread
// wait for a count without sleeping.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/waitable_atomic.h"

namespace rwdemo {

class TPassCounter {
 public:
  [[nodiscard]] std::uint64_t Get() const noexcept {
    return FCount.load(std::memory_order_acquire);
  }

  // Blocks until at least ACount passes have finished.
  void WaitFor(std::uint64_t ACount) const noexcept {
    for (std::uint64_t seen = Get(); seen < ACount; seen = Get()) {
      FCount.wait(seen, std::memory_order_acquire);
    }
  }

  void Add() noexcept {
    FCount.fetch_add(1, std::memory_order_release);
    FCount.notify_all();
  }

 private:
  TWaitableAtomic<std::uint64_t> FCount{0};
};

}  // namespace rwdemo
