// TStampedAccess: the access the lab's passes go through, around the access
// of the lock it runs under (a token, or no lock at all).
//
// It adds what the lab shows: the hold, spent in the middle of the pass with
// the lock held, and the stamps. Every fill stamps each value it writes with
// the fill's number, in an array beside the store; every read reads the stamp
// beside its value, so a pass that saw more than one fill knows it is torn.
// The program's own passes (workers/passes.h) run through it unchanged.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/sleep.h"
#include "shared/shared_data.h"

namespace rwdemo {

// Each value's fill number, beside the store.
using TFillStamps = std::array<std::atomic<std::uint32_t>, TSharedData::kCount>;

template <class TAccess>
class TStampedAccess {
 public:
  // AHold is spent before the access numbered AHoldBefore (from 0) of this
  // pass; AFill is the number a fill stamps (none for a reader's pass).
  TStampedAccess(TAccess& AAccess, TFillStamps& AStamps, std::chrono::microseconds AHold,
                 std::int32_t AHoldBefore, std::uint32_t AFill = 0)
      : FAccess(AAccess), FStamps(AStamps), FHold(AHold), FHoldBefore(AHoldBefore), FFill(AFill) {}

  [[nodiscard]] std::int32_t GetCount() const noexcept { return FAccess.GetCount(); }

  [[nodiscard]] double GetValue(std::int32_t AIndex) const {
    Step();
    const double value = FAccess.GetValue(AIndex);
    const std::uint32_t stamp = Stamp(AIndex).load(std::memory_order_relaxed);
    if (!FFirstStamp) {
      FFirstStamp = stamp;
    }
    FTorn = FTorn || stamp != *FFirstStamp;
    return value;
  }

  void SetValue(std::int32_t AIndex, double AValue) {
    Step();
    FAccess.SetValue(AIndex, AValue);
    Stamp(AIndex).store(FFill, std::memory_order_relaxed);
  }

  // Whether the values read so far came from more than one fill.
  [[nodiscard]] bool Torn() const noexcept { return FTorn; }

 private:
  void Step() const {
    if (FSteps++ == FHoldBefore) {
      SleepFor(FHold);
    }
  }
  // Called only after the access itself took AIndex, which refuses an index
  // outside the store: not checked twice.
  [[nodiscard]] std::atomic<std::uint32_t>& Stamp(std::int32_t AIndex) const {
    return FStamps[static_cast<std::size_t>(AIndex)];
  }

  TAccess& FAccess;
  TFillStamps& FStamps;
  const std::chrono::microseconds FHold;
  const std::int32_t FHoldBefore;
  const std::uint32_t FFill;
  // The pass's own, through the const reads of a sample pass.
  mutable std::int32_t FSteps = 0;
  mutable std::optional<std::uint32_t> FFirstStamp;
  mutable bool FTorn = false;
};

}  // namespace rwdemo
