// TSpscRing: a fixed-size, lock-free queue from one producer thread to one
// consumer thread.
//
// Push never blocks and never allocates: on a full ring it drops the item and
// counts it. That makes it fit for recording from a thread whose timing is
// the thing being watched. Pop and the drop count belong to the consumer.
//
// The two indices only grow (64 bits do not wrap in practice); each side
// writes only its own and reads the other's with acquire, so an item is
// fully written before the consumer can see it, and fully read before the
// producer may reuse its slot.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace rwdemo {

template <typename T, std::size_t Capacity>
class TSpscRing {
  static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0,
                "the capacity must be a power of two");
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  TSpscRing() = default;
  TSpscRing(const TSpscRing&) = delete;
  TSpscRing& operator=(const TSpscRing&) = delete;
  TSpscRing(TSpscRing&&) = delete;
  TSpscRing& operator=(TSpscRing&&) = delete;
  ~TSpscRing() = default;

  // Producer: appends AItem; false, with the item dropped and counted, when
  // the ring is full.
  bool Push(const T& AItem) noexcept {
    const std::uint64_t head = FHead.load(std::memory_order_relaxed);
    if (head - FTail.load(std::memory_order_acquire) == Capacity) {
      FDropped.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    FItems[head % Capacity] = AItem;
    FHead.store(head + 1, std::memory_order_release);
    return true;
  }

  // Consumer: the oldest item, or nothing when the ring is empty.
  std::optional<T> Pop() noexcept {
    const std::uint64_t tail = FTail.load(std::memory_order_relaxed);
    if (tail == FHead.load(std::memory_order_acquire)) {
      return std::nullopt;
    }
    const T item = FItems[tail % Capacity];
    FTail.store(tail + 1, std::memory_order_release);
    return item;
  }

  // Items dropped so far because the ring was full. Any thread.
  [[nodiscard]] std::uint64_t Dropped() const noexcept {
    return FDropped.load(std::memory_order_relaxed);
  }

  static constexpr std::size_t kCapacity = Capacity;

 private:
  // Apart, so the producer's and the consumer's writes do not share a line.
  alignas(64) std::atomic<std::uint64_t> FHead{0};
  alignas(64) std::atomic<std::uint64_t> FTail{0};
  alignas(64) std::atomic<std::uint64_t> FDropped{0};
  std::array<T, Capacity> FItems{};
};

}  // namespace rwdemo
