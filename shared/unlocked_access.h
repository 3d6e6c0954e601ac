// TUnlockedAccess: the store's values with no lock at all, for showing what
// the lock is for.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/thread_annotations.h"
#include "shared/shared_data.h"

namespace rwdemo {

// A pass through it may see parts of two fills (a torn pass). Each access is a
// relaxed atomic (std::atomic_ref), so passes through it never race one
// another. They would race a token's plain accesses: never use it while any
// thread holds a token on the same store. The program's own workers never
// use it; the lab changes between its locks only while no pass is inside.
class TUnlockedAccess final {
 public:
  explicit TUnlockedAccess(TSharedData& AStore) noexcept : FStore(AStore) {}

  // As the tokens' GetValue, GetCount and SetValue.
  [[nodiscard]] double GetValue(std::int32_t AIndex) const RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
    return Value(AIndex).load(std::memory_order_relaxed);
  }
  [[nodiscard]] std::int32_t GetCount() const noexcept { return TSharedData::kCount; }
  void SetValue(std::int32_t AIndex, double AValue) RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
    Value(AIndex).store(AValue, std::memory_order_relaxed);
  }

 private:
  static_assert(std::atomic_ref<double>::is_always_lock_free);

  [[nodiscard]] std::atomic_ref<double> Value(std::int32_t AIndex) const
      RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
    return std::atomic_ref<double>(FStore.FData[TSharedData::CheckedIndex(AIndex)]);
  }

  TSharedData& FStore;
};

}  // namespace rwdemo
