// TSharedDataTestPeer: the tests' one way into a store, which names it its
// friend. Tests watch its lock's state and stamp its values; nothing in the
// program uses it.
#pragma once

#include <cstdint>

#include "platform/mrew_synchronizer.h"
#include "platform/thread_annotations.h"
#include "shared/shared_data.h"

namespace rwdemo {

class TSharedDataTestPeer {
 public:
  // The store's lock, for its state snapshots (a writer waiting, readers
  // queued).
  [[nodiscard]] static const TMultiReadExclusiveWriteSynchronizer& Lock(const TSharedData& AStore) {
    return AStore.FLock;
  }

  // The value at AIndex, read under a token on AStore that the caller holds:
  // Clang's analysis checks the caller's scope.
  [[nodiscard]] static double Value(const TSharedData& AStore, std::int32_t AIndex)
      RWDEMO_REQUIRES_SHARED(AStore.FLock) {
    return AStore.FData.at(static_cast<std::size_t>(AIndex));
  }

  // Sets every value to AFill, so that any copy tells which fill it came
  // from. For a writer's pass hook, inside the writer's token, which the
  // analysis cannot see from there: checked builds verify it instead.
  static void Stamp(TSharedData& AStore, double AFill) {
    AStore.FLock.AssertWriterHeld();
    AStore.FData.fill(AFill);
  }
};

}  // namespace rwdemo
