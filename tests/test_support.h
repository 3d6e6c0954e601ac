// Helpers shared by the core tests.
#pragma once

#include <memory>
#include <thread>

#include "shared/shared_data.h"
#include "workers/shared_data_owner.h"

namespace rwdemo::test {

// Polls APredicate until it holds. Used only to wait for a state that the
// code under test must reach (a thread blocked in the lock); a test that never
// gets there hangs and ctest's timeout fails it.
template <class TPredicate>
void SpinUntil(TPredicate APredicate) {
  while (!APredicate()) {
    std::this_thread::yield();
  }
}

// A store whose lock state tests can watch.
class TInspectableStore : public TSharedData {
 public:
  [[nodiscard]] const TMultiReadExclusiveWriteSynchronizer& Lock() const { return FLock; }
};

// Owns a store, as the window does, so workers run without a window.
class TTestOwner : public TSharedDataOwner {
 public:
  TTestOwner() { FData = std::make_unique<TInspectableStore>(); }
  TTestOwner(const TTestOwner&) = delete;
  TTestOwner& operator=(const TTestOwner&) = delete;
  TTestOwner(TTestOwner&&) = delete;
  TTestOwner& operator=(TTestOwner&&) = delete;
  ~TTestOwner() = default;

  [[nodiscard]] TInspectableStore& Store() const { return static_cast<TInspectableStore&>(*FData); }
};

}  // namespace rwdemo::test
