// Linux: the standard library's wait, which sleeps on a futex.
#include "platform/waitable_atomic.h"

namespace rwdemo {

// The library rechecks the value after each wake-up, so callers need no loop for spurious ones. A
// change that returns to AOld before the waiter looks can go unnoticed.
void AtomicWait(const std::atomic<std::uint32_t>& AAtomic, std::uint32_t AOld,
                std::memory_order AOrder) noexcept {
  AAtomic.wait(AOld, AOrder);
}

void AtomicWait(const std::atomic<std::uint64_t>& AAtomic, std::uint64_t AOld,
                std::memory_order AOrder) noexcept {
  AAtomic.wait(AOld, AOrder);
}

// Change the value before notifying: a waiter that still reads AOld goes back to sleep.
void AtomicNotifyOne(std::atomic<std::uint32_t>& AAtomic) noexcept { AAtomic.notify_one(); }
void AtomicNotifyOne(std::atomic<std::uint64_t>& AAtomic) noexcept { AAtomic.notify_one(); }
void AtomicNotifyAll(std::atomic<std::uint32_t>& AAtomic) noexcept { AAtomic.notify_all(); }
void AtomicNotifyAll(std::atomic<std::uint64_t>& AAtomic) noexcept { AAtomic.notify_all(); }

}  // namespace rwdemo
