// TWaitableAtomic: an atomic integer whose wait cannot miss a wake-up, on
// every target the program is built for.
//
// It is std::atomic with the same operations and orders; only wait and
// notify go through the program's own functions below. On Linux those are
// the standard library's, which sleep on a futex: the kernel compares a word
// and sleeps in one step (the word itself for 32 bits; for 64 bits a counter
// that every notify bumps). The libstdc++ of mingw-w64 (the Windows
// build) has no futex: its wait checks the value outside the lock that its
// notify skips, so a notify can fall between the check and the sleep, and
// the waiter then sleeps for ever. On Windows the functions use
// WaitOnAddress, which compares and sleeps in one step too.
//
// Memory ordering: a wait returns only once a load with its order sees a
// value other than the one it was given; a notify orders nothing by itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace rwdemo {

// One definition per system (waitable_atomic_linux.cpp, _windows.cpp), for
// the two widths the program waits on.
void AtomicWait(const std::atomic<std::uint32_t>& AAtomic, std::uint32_t AOld,
                std::memory_order AOrder) noexcept;
void AtomicWait(const std::atomic<std::uint64_t>& AAtomic, std::uint64_t AOld,
                std::memory_order AOrder) noexcept;
void AtomicNotifyOne(std::atomic<std::uint32_t>& AAtomic) noexcept;
void AtomicNotifyOne(std::atomic<std::uint64_t>& AAtomic) noexcept;
void AtomicNotifyAll(std::atomic<std::uint32_t>& AAtomic) noexcept;
void AtomicNotifyAll(std::atomic<std::uint64_t>& AAtomic) noexcept;

template <typename T>
class TWaitableAtomic {
  static_assert(std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t>,
                "the program waits on 32- and 64-bit unsigned words only");

 public:
  constexpr explicit TWaitableAtomic(T AInitial = T{}) noexcept : FValue(AInitial) {}
  TWaitableAtomic(const TWaitableAtomic&) = delete;
  TWaitableAtomic& operator=(const TWaitableAtomic&) = delete;
  TWaitableAtomic(TWaitableAtomic&&) = delete;
  TWaitableAtomic& operator=(TWaitableAtomic&&) = delete;
  ~TWaitableAtomic() = default;

  [[nodiscard]] T load(std::memory_order AOrder = std::memory_order_seq_cst) const noexcept {
    return FValue.load(AOrder);
  }
  void store(T AValue, std::memory_order AOrder = std::memory_order_seq_cst) noexcept {
    FValue.store(AValue, AOrder);
  }
  bool compare_exchange_weak(T& AExpected, T ADesired, std::memory_order ASuccess,
                             std::memory_order AFailure) noexcept {
    return FValue.compare_exchange_weak(AExpected, ADesired, ASuccess, AFailure);
  }
  T fetch_add(T AValue, std::memory_order AOrder = std::memory_order_seq_cst) noexcept {
    return FValue.fetch_add(AValue, AOrder);
  }
  T fetch_sub(T AValue, std::memory_order AOrder = std::memory_order_seq_cst) noexcept {
    return FValue.fetch_sub(AValue, AOrder);
  }
  T fetch_or(T AValue, std::memory_order AOrder = std::memory_order_seq_cst) noexcept {
    return FValue.fetch_or(AValue, AOrder);
  }

  // Returns once a load with AOrder sees a value other than AOld.
  void wait(T AOld, std::memory_order AOrder = std::memory_order_seq_cst) const noexcept {
    AtomicWait(FValue, AOld, AOrder);
  }
  void notify_one() noexcept { AtomicNotifyOne(FValue); }
  void notify_all() noexcept { AtomicNotifyAll(FValue); }

 private:
  std::atomic<T> FValue;
};

}  // namespace rwdemo
