// TLockCounts: who is inside the lab's lock and who waits for it, as the
// passes report it, kept in one atomic word so that a snapshot is a moment.
//
// The four counts sit in one 64-bit word, 16 bits each. Every change is one
// read-modify-write of the word and a snapshot is one load, so a snapshot is
// always a value the word once had: it never joins a reader's count from
// before it left to a writer's from after it came in, as four counts read
// one by one can. A pass let in moves from waiting to inside in one step.
//
// What a snapshot proves: a pass counts itself inside after the lock let it
// in and stops before it gives the lock back. Under a lock that keeps
// writers apart from readers, the reader's leaving happens before the
// writer's coming in (the lock's release and acquire order them), so the
// word takes the two values in that order and no snapshot shows both inside.
// Relaxed order is enough: one word's changes have one order that every
// load keeps to. The waiting counts take in a pass from just before it
// calls the lock until it is in.
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>

#include "experiment/trace_event.h"

namespace rwdemo {

// Who is inside and who waits, at one moment, whatever the lock.
struct TLockSnapshot {
  std::int32_t ReadersInside = 0;
  std::int32_t ReadersWaiting = 0;
  std::int32_t WritersWaiting = 0;
  std::int32_t WritersInside = 0;

  friend bool operator==(const TLockSnapshot&, const TLockSnapshot&) = default;
};

class TLockCounts {
 public:
  TLockCounts() = default;
  TLockCounts(const TLockCounts&) = delete;
  TLockCounts& operator=(const TLockCounts&) = delete;
  TLockCounts(TLockCounts&&) = delete;
  TLockCounts& operator=(TLockCounts&&) = delete;
  ~TLockCounts() = default;

  // A writer's pass when AWriter, a reader's otherwise: about to ask for the
  // lock, let in by it, about to give it back.
  void Ask(bool AWriter) noexcept { FWord.fetch_add(Waiting(AWriter), std::memory_order_relaxed); }
  void LetIn(bool AWriter) noexcept {
    // Adding the difference moves one pass across in one step; the waiting
    // count is at least 1, so nothing borrows from the count beside it.
    [[maybe_unused]] const std::uint64_t before =
        FWord.fetch_add(Inside(AWriter) - Waiting(AWriter), std::memory_order_relaxed);
    assert(Count(before, WaitingShift(AWriter)) > 0 && "let in without asking");
  }
  void Leave(bool AWriter) noexcept {
    [[maybe_unused]] const std::uint64_t before =
        FWord.fetch_sub(Inside(AWriter), std::memory_order_relaxed);
    assert(Count(before, InsideShift(AWriter)) > 0 && "left without being let in");
  }

  [[nodiscard]] TLockSnapshot Snapshot() const noexcept {
    const std::uint64_t word = FWord.load(std::memory_order_relaxed);
    return {Count(word, InsideShift(false)), Count(word, WaitingShift(false)),
            Count(word, WaitingShift(true)), Count(word, InsideShift(true))};
  }

 private:
  static constexpr std::uint32_t kBits = 16;
  static_assert(kLaneCount < (1 << kBits), "a count must fit its 16 bits");

  static constexpr std::uint32_t InsideShift(bool AWriter) { return AWriter ? 3 * kBits : 0; }
  static constexpr std::uint32_t WaitingShift(bool AWriter) { return AWriter ? 2 * kBits : kBits; }
  static constexpr std::uint64_t Inside(bool AWriter) {
    return std::uint64_t{1} << InsideShift(AWriter);
  }
  static constexpr std::uint64_t Waiting(bool AWriter) {
    return std::uint64_t{1} << WaitingShift(AWriter);
  }
  static constexpr std::int32_t Count(std::uint64_t AWord, std::uint32_t AShift) {
    return static_cast<std::int32_t>((AWord >> AShift) & ((std::uint64_t{1} << kBits) - 1));
  }

  std::atomic<std::uint64_t> FWord{0};
};

}  // namespace rwdemo
