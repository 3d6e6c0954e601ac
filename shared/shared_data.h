// TSharedData: the one block of values that all workers share, and the two
// tokens through which they reach it.
//
//   rwdemo::TSharedData store;            // all 10000 values 0.0
//   {
//     rwdemo::TReadToken token(store);    // waits for read access
//     token.GetValue(i);                  // GetValue and GetCount
//   }                                     // read access given back here
//   rwdemo::TWriteToken token(store);     // waits for write access; adds SetValue
//
// A token is a guard, like std::shared_lock: it takes the store's lock in its
// constructor and gives it back in its destructor. It cannot be empty, copied
// or moved, so a token in hand always holds its lock; a pass allocates
// nothing. A read token has no SetValue, so a write through read access does
// not compile.
//
// Clang's thread-safety analysis follows the store's own lock through a
// token's scope: it refuses a second token on the same store in one scope.
// Checked builds stop a thread that asks for a second token, on any store, or
// for one inside a reader's section, before it can hang
// (platform/held_locks.h), and a store destroyed while a token holds it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "platform/held_locks.h"
#include "platform/mrew_synchronizer.h"
#include "platform/thread_annotations.h"

namespace rwdemo {

// The tokens come first in the program's lock order.
inline constexpr TLockKind kReadTokenLock{1, "a read token"};
inline constexpr TLockKind kWriteTokenLock{1, "a write token"};

class TSharedData {
 public:
  static constexpr std::int32_t kCount = 10000;

  TSharedData() = default;
  TSharedData(const TSharedData&) = delete;
  TSharedData& operator=(const TSharedData&) = delete;
  TSharedData(TSharedData&&) = delete;
  TSharedData& operator=(TSharedData&&) = delete;
  ~TSharedData() = default;

 private:
  friend class TReadToken;
  friend class TWriteToken;
  // The lab's access with no lock at all (unlocked_access.h).
  friend class TUnlockedAccess;
  // The tests' one way in: they watch the lock and stamp the values.
  friend class TSharedDataTestPeer;

  // Throws std::out_of_range for an index outside 0 to kCount - 1.
  static std::size_t CheckedIndex(std::int32_t AIndex) {
    if (AIndex < 0 || AIndex >= kCount) {
      throw std::out_of_range("index outside the store");
    }
    return static_cast<std::size_t>(AIndex);
  }

  TMultiReadExclusiveWriteSynchronizer FLock;
  std::array<double, kCount> FData RWDEMO_GUARDED_BY(FLock){};
};

// Read access to AStore for the token's whole life.
class RWDEMO_SCOPED_CAPABILITY TReadToken final {
 public:
  explicit TReadToken(TSharedData& AStore) RWDEMO_ACQUIRE_SHARED(AStore.FLock) : FStore(AStore) {
    RWDEMO_NOTE_LOCK(NoteAcquiring(kReadTokenLock));
    AStore.FLock.BeginRead();
    RWDEMO_NOTE_LOCK(NoteHeld(kReadTokenLock));
  }
  TReadToken(const TReadToken&) = delete;
  TReadToken& operator=(const TReadToken&) = delete;
  TReadToken(TReadToken&&) = delete;
  TReadToken& operator=(TReadToken&&) = delete;
  ~TReadToken() RWDEMO_RELEASE() {
    RWDEMO_NOTE_LOCK(NoteReleased(kReadTokenLock));
    FStore.FLock.EndRead();
  }

  // The value at AIndex, exactly as stored. Throws std::out_of_range for an
  // index outside 0 to GetCount() - 1.
  [[nodiscard]] double GetValue(std::int32_t AIndex) const {
    // Held since the constructor; the analysis cannot see that through
    // FStore, and checked builds verify it.
    FStore.FLock.AssertReaderHeld();
    return FStore.FData[TSharedData::CheckedIndex(AIndex)];
  }
  // The number of values: always 10000.
  [[nodiscard]] std::int32_t GetCount() const noexcept { return TSharedData::kCount; }

 private:
  TSharedData& FStore;
};

// Write access to AStore for the token's whole life: reads as a read token
// does, and writes.
class RWDEMO_SCOPED_CAPABILITY TWriteToken final {
 public:
  explicit TWriteToken(TSharedData& AStore) RWDEMO_ACQUIRE(AStore.FLock) : FStore(AStore) {
    RWDEMO_NOTE_LOCK(NoteAcquiring(kWriteTokenLock));
    AStore.FLock.BeginWrite();
    RWDEMO_NOTE_LOCK(NoteHeld(kWriteTokenLock));
  }
  TWriteToken(const TWriteToken&) = delete;
  TWriteToken& operator=(const TWriteToken&) = delete;
  TWriteToken(TWriteToken&&) = delete;
  TWriteToken& operator=(TWriteToken&&) = delete;
  ~TWriteToken() RWDEMO_RELEASE() {
    RWDEMO_NOTE_LOCK(NoteReleased(kWriteTokenLock));
    FStore.FLock.EndWrite();
  }

  // As TReadToken's.
  [[nodiscard]] double GetValue(std::int32_t AIndex) const {
    FStore.FLock.AssertWriterHeld();
    return FStore.FData[TSharedData::CheckedIndex(AIndex)];
  }
  [[nodiscard]] std::int32_t GetCount() const noexcept { return TSharedData::kCount; }

  // Stores AValue at AIndex. Throws std::out_of_range for an index outside
  // 0 to GetCount() - 1; a refused call changes nothing.
  void SetValue(std::int32_t AIndex, double AValue) {
    FStore.FLock.AssertWriterHeld();
    FStore.FData[TSharedData::CheckedIndex(AIndex)] = AValue;
  }

 private:
  TSharedData& FStore;
};

}  // namespace rwdemo
