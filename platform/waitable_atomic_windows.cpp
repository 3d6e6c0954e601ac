// WaitOnAddress: the kernel compares the word with the value given and
// sleeps in one step, against WakeByAddress*, so no wake-up falls between.
#include <windows.h>

#include "platform/waitable_atomic.h"

namespace rwdemo {

namespace {

// The word an atomic of these widths keeps is the atomic itself.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
static_assert(sizeof(std::atomic<std::uint64_t>) == sizeof(std::uint64_t));

template <typename T>
void WaitWhileEqual(const std::atomic<T>& AAtomic, T AOld, std::memory_order AOrder) noexcept {
  // WaitOnAddress may return spuriously, and a wake may be meant for another value.
  while (AAtomic.load(AOrder) == AOld) {
    // The address is only read; the API is not const-correct.
    ::WaitOnAddress(const_cast<std::atomic<T>*>(&AAtomic), &AOld, sizeof(T), INFINITE);
  }
}

}  // namespace

void AtomicWait(const std::atomic<std::uint32_t>& AAtomic, std::uint32_t AOld,
                std::memory_order AOrder) noexcept {
  WaitWhileEqual(AAtomic, AOld, AOrder);
}

void AtomicWait(const std::atomic<std::uint64_t>& AAtomic, std::uint64_t AOld,
                std::memory_order AOrder) noexcept {
  WaitWhileEqual(AAtomic, AOld, AOrder);
}

void AtomicNotifyOne(std::atomic<std::uint32_t>& AAtomic) noexcept {
  ::WakeByAddressSingle(&AAtomic);
}
void AtomicNotifyOne(std::atomic<std::uint64_t>& AAtomic) noexcept {
  ::WakeByAddressSingle(&AAtomic);
}
void AtomicNotifyAll(std::atomic<std::uint32_t>& AAtomic) noexcept { ::WakeByAddressAll(&AAtomic); }
void AtomicNotifyAll(std::atomic<std::uint64_t>& AAtomic) noexcept { ::WakeByAddressAll(&AAtomic); }

}  // namespace rwdemo
