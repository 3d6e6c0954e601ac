// TSharedData: the one block of values that all workers share, and the scoped
// access tokens through which they reach it.
//
//   rwdemo::TSharedData store;      // all 10000 values 0.0
//   auto token = store.GetRead();   // or GetWrite(); waits for the lock
//   token->GetValue(i);             // token-> is an ISharedDataAccess
//   token.reset();                  // lock given back before this returns
//
// A token holds its lock for exactly as long as it lives: it is made with the
// lock taken and gives it back when it is reset or goes out of scope, on every
// way out of the caller's block. Tokens live inside their handle, so a pass
// allocates nothing. A handle cannot be copied or moved: it stays in the scope
// (and on the thread) that took it.
//
// The store must outlive every token and every thread that may still ask for
// one; debug builds check that no token is alive when it goes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "platform/mrew_synchronizer.h"
#include "platform/thread_annotations.h"
#include "shared/shared_data_access.h"

namespace rwdemo {

class TSharedDataAccess;
class TSharedDataRead;
class TSharedDataWrite;
template <class TToken>
class TSharedDataHandle;

class TSharedData {
 public:
  static constexpr std::int32_t kCount = 10000;

  // Proves that a token is made by GetRead or GetWrite and nowhere else.
  class TKey {
    friend class TSharedData;
    TKey() = default;
  };

  TSharedData() = default;
  TSharedData(const TSharedData&) = delete;
  TSharedData& operator=(const TSharedData&) = delete;
  TSharedData(TSharedData&&) = delete;
  TSharedData& operator=(TSharedData&&) = delete;
  virtual ~TSharedData() = default;

  // Waits for read access and returns the token that holds it.
  [[nodiscard]] TSharedDataHandle<TSharedDataRead> GetRead();
  // Waits for write access and returns the token that holds it.
  [[nodiscard]] TSharedDataHandle<TSharedDataWrite> GetWrite();

 protected:
  friend class TSharedDataAccess;
  friend class TSharedDataRead;
  friend class TSharedDataWrite;

  TMultiReadExclusiveWriteSynchronizer FLock;
  std::array<double, kCount> FData RWDEMO_GUARDED_BY(FLock){};
};

// The operations common to both token kinds.
class TSharedDataAccess : public ISharedDataAccess {
 public:
  [[nodiscard]] double GetValue(std::int32_t AIndex) const override {
    FOwner.FLock.AssertReaderHeld();
    return FOwner.FData[CheckedIndex(AIndex)];
  }

  void SetValue(std::int32_t AIndex, double AValue) override {
    FOwner.FLock.AssertWriterHeld();
    FOwner.FData[CheckedIndex(AIndex)] = AValue;
  }

  [[nodiscard]] std::int32_t GetCount() const final { return TSharedData::kCount; }

 protected:
  explicit TSharedDataAccess(TSharedData& AOwner) : FOwner(AOwner) {}
  ~TSharedDataAccess() = default;

  TSharedData& FOwner;

 private:
  static std::size_t CheckedIndex(std::int32_t AIndex) {
    if (AIndex < 0 || AIndex >= TSharedData::kCount) {
      throw std::out_of_range("index outside the store");
    }
    return static_cast<std::size_t>(AIndex);
  }
};

// Holds read access for its whole life. Writes through it are refused: they
// would race with the other readers.
class RWDEMO_SCOPED_CAPABILITY TSharedDataRead final : public TSharedDataAccess {
 public:
  TSharedDataRead(TSharedData::TKey /*key*/, TSharedData& AOwner)
      RWDEMO_ACQUIRE_SHARED(AOwner.FLock)
      : TSharedDataAccess(AOwner) {
    FOwner.FLock.BeginRead();
  }
  ~TSharedDataRead() RWDEMO_RELEASE() { FOwner.FLock.EndRead(); }

  void SetValue(std::int32_t /*AIndex*/, double /*AValue*/) override {
    throw std::logic_error("SetValue through a read token");
  }
};

// Holds write access for its whole life.
class RWDEMO_SCOPED_CAPABILITY TSharedDataWrite final : public TSharedDataAccess {
 public:
  TSharedDataWrite(TSharedData::TKey /*key*/, TSharedData& AOwner) RWDEMO_ACQUIRE(AOwner.FLock)
      : TSharedDataAccess(AOwner) {
    FOwner.FLock.BeginWrite();
  }
  ~TSharedDataWrite() RWDEMO_RELEASE() { FOwner.FLock.EndWrite(); }
};

// Owns one token in place, like a unique_ptr that never allocates.
template <class TToken>
class TSharedDataHandle {
 public:
  TSharedDataHandle(TSharedData::TKey AKey, TSharedData& AOwner) { FToken.emplace(AKey, AOwner); }
  TSharedDataHandle(const TSharedDataHandle&) = delete;
  TSharedDataHandle& operator=(const TSharedDataHandle&) = delete;
  TSharedDataHandle(TSharedDataHandle&&) = delete;
  TSharedDataHandle& operator=(TSharedDataHandle&&) = delete;
  ~TSharedDataHandle() = default;

  // The token; throws std::logic_error once it has been reset.
  TToken* operator->() { return &Get(); }
  TToken& operator*() { return Get(); }

  [[nodiscard]] explicit operator bool() const noexcept { return FToken.has_value(); }

  // Ends the token: its lock is given back before this returns.
  void reset() noexcept { FToken.reset(); }

 private:
  TToken& Get() {
    if (!FToken) {
      throw std::logic_error("access token used after reset");
    }
    return *FToken;
  }

  std::optional<TToken> FToken;
};

inline TSharedDataHandle<TSharedDataRead> TSharedData::GetRead() { return {TKey{}, *this}; }

inline TSharedDataHandle<TSharedDataWrite> TSharedData::GetWrite() { return {TKey{}, *this}; }

}  // namespace rwdemo
