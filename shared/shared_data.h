// TSharedData: the one block of values that all workers share, and the scoped
// access tokens through which they reach it.
//
//   rwdemo::TSharedData store;      // all 10000 values 0.0
//   rwdemo::TReadToken token;       // empty: holds nothing yet
//   store.GetRead(token);           // or GetWrite(a TWriteToken); waits for the lock
//   token.GetValue(i);              // GetValue and GetCount; a TWriteToken adds SetValue
//   token.reset();                  // lock given back before this returns
//
// A token holds its lock for exactly as long as it lives: GetRead or GetWrite
// puts it into the caller's empty handle with the lock taken, and it gives the
// lock back when the handle is reset or goes out of scope, on every way out of
// the caller's block. Tokens live inside their handle, so a pass allocates
// nothing. A handle cannot be copied or moved: it stays in the scope (and on
// the thread) that declared it.
//
// The two kinds are two types. A read token has no SetValue, so a write
// through read access, which would race with the other readers, does not
// compile; a function that needs write access takes a TWriteToken.
//
// Clang's thread-safety analysis follows every handle as a capability of its
// own, from the GetRead or GetWrite that fills it to the reset() or scope end
// that empties it: a call made through a handle that does not hold a token
// (never filled, already reset, or a handle that a function takes without
// requiring it held) is a compile error in the Clang build. Functions that
// take a handle say so with RWDEMO_REQUIRES(AToken.Held()). The same misuses
// throw std::logic_error at run time in every build.
//
// A thread holds at most one token, and asks for none while it holds a
// reader's section (see platform/held_locks.h): checked builds stop the
// program at such a call, before it can hang.
//
// The store must outlive every token and every thread that may still ask for
// one; debug builds check that no token is alive when it goes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/held_locks.h"
#include "platform/mrew_synchronizer.h"
#include "platform/thread_annotations.h"

namespace rwdemo {

class TSharedData;

// Proves that a token is made by GetRead or GetWrite and nowhere else.
class TSharedDataKey {
  friend class TSharedData;
  TSharedDataKey() = default;
};

// What both token kinds read. The classes come before the store, which names
// their handles; their bodies follow it.
class TSharedDataAccess {
 public:
  TSharedDataAccess(const TSharedDataAccess&) = delete;
  TSharedDataAccess& operator=(const TSharedDataAccess&) = delete;
  TSharedDataAccess(TSharedDataAccess&&) = delete;
  TSharedDataAccess& operator=(TSharedDataAccess&&) = delete;

  // The value at AIndex, exactly as stored. Throws std::out_of_range for an
  // index outside 0 to GetCount() - 1.
  [[nodiscard]] double GetValue(std::int32_t AIndex) const;
  // The number of values: always 10000.
  [[nodiscard]] std::int32_t GetCount() const;

 protected:
  explicit TSharedDataAccess(TSharedData& AOwner) : FOwner(AOwner) {}
  ~TSharedDataAccess() = default;

  static std::size_t CheckedIndex(std::int32_t AIndex);

  TSharedData& FOwner;
};

// Holds read access for its whole life.
class RWDEMO_SCOPED_CAPABILITY TSharedDataRead final : public TSharedDataAccess {
 public:
  static constexpr const char* kName = "a read token";

  TSharedDataRead(TSharedDataKey AKey, TSharedData& AOwner);
  TSharedDataRead(const TSharedDataRead&) = delete;
  TSharedDataRead& operator=(const TSharedDataRead&) = delete;
  TSharedDataRead(TSharedDataRead&&) = delete;
  TSharedDataRead& operator=(TSharedDataRead&&) = delete;
  ~TSharedDataRead() RWDEMO_RELEASE();
};

// Holds write access for its whole life.
class RWDEMO_SCOPED_CAPABILITY TSharedDataWrite final : public TSharedDataAccess {
 public:
  static constexpr const char* kName = "a write token";

  TSharedDataWrite(TSharedDataKey AKey, TSharedData& AOwner);
  TSharedDataWrite(const TSharedDataWrite&) = delete;
  TSharedDataWrite& operator=(const TSharedDataWrite&) = delete;
  TSharedDataWrite(TSharedDataWrite&&) = delete;
  TSharedDataWrite& operator=(TSharedDataWrite&&) = delete;
  ~TSharedDataWrite() RWDEMO_RELEASE();

  // Stores AValue at AIndex. Throws std::out_of_range for an index outside
  // 0 to GetCount() - 1; a refused call changes nothing.
  void SetValue(std::int32_t AIndex, double AValue);
};

// Stands for "this handle holds a token" in Clang's analysis; it has no
// state and costs nothing. Only a handle marks it taken or given back.
class RWDEMO_CAPABILITY("access token") TTokenHeld {
  template <class TToken>
  friend class TSharedDataHandle;

  void Acquire() RWDEMO_ACQUIRE() {}
  void Release() RWDEMO_RELEASE() {}
};

// Owns at most one token in place, like a unique_ptr that never allocates.
// The analysis treats it as a scoped capability over its TTokenHeld: made
// empty, filled by GetRead or GetWrite, emptied by reset() or its end.
// Both kinds read through it; TWriteToken below adds SetValue.
template <class TToken>
class RWDEMO_SCOPED_CAPABILITY TSharedDataHandle {
 public:
  TSharedDataHandle(const TSharedDataHandle&) = delete;
  TSharedDataHandle& operator=(const TSharedDataHandle&) = delete;
  TSharedDataHandle(TSharedDataHandle&&) = delete;
  TSharedDataHandle& operator=(TSharedDataHandle&&) = delete;

  // The capability to name in RWDEMO_REQUIRES of a function that takes a handle.
  [[nodiscard]] const TTokenHeld& Held() const RWDEMO_RETURN_CAPABILITY(FHeld) { return FHeld; }

  [[nodiscard]] explicit operator bool() const noexcept { return FToken != nullptr; }

  // What both kinds read (see TSharedDataAccess). Each throws
  // std::logic_error when the handle holds no token.
  [[nodiscard]] double GetValue(std::int32_t AIndex) const RWDEMO_REQUIRES(FHeld) {
    return Token().GetValue(AIndex);
  }
  [[nodiscard]] std::int32_t GetCount() const RWDEMO_REQUIRES(FHeld) { return Token().GetCount(); }

  // Ends the token: its lock is given back before this returns.
  void reset() noexcept RWDEMO_RELEASE(FHeld) {
    End();
    FHeld.Release();
  }

 protected:
  TSharedDataHandle() RWDEMO_EXCLUDES(FHeld) = default;
  ~TSharedDataHandle() RWDEMO_RELEASE() { End(); }

  // The live token. Throws std::logic_error when the handle holds none.
  [[nodiscard]] TToken& Token() const RWDEMO_REQUIRES(FHeld) {
    if (!FToken) {
      throw std::logic_error("access token used after reset");
    }
    return *FToken;
  }

  TTokenHeld FHeld;

 private:
  friend class TSharedData;

  // AWhat names the call ("GetRead") in a misuse's message.
  void Take(TSharedDataKey AKey, TSharedData& AOwner, const char* AWhat) RWDEMO_ACQUIRE(FHeld) {
    if (FToken) {
      throw std::logic_error("access token asked for into a handle that holds one");
    }
    NoteAcquiring(TLockRank::StoreToken, AWhat);
    FToken = std::construct_at(reinterpret_cast<TToken*>(FStorage.data()), AKey, AOwner);
    NoteHeld(TLockRank::StoreToken, TToken::kName);
    FHeld.Acquire();
  }

  void End() noexcept {
    if (FToken != nullptr) {
      NoteReleased(TLockRank::StoreToken);
      std::destroy_at(std::exchange(FToken, nullptr));
    }
  }

  // The token's place; FToken points into it while it lives. A std::optional
  // here makes GCC at -O2 warn that the token's fields may be read
  // uninitialised on the handle's way out (a false alarm).
  alignas(TToken) std::array<std::byte, sizeof(TToken)> FStorage;
  TToken* FToken = nullptr;
};

// The handle that GetRead fills: it reads, and nothing else.
class RWDEMO_SCOPED_CAPABILITY TReadToken final : public TSharedDataHandle<TSharedDataRead> {
 public:
  TReadToken() RWDEMO_EXCLUDES(FHeld) = default;
  ~TReadToken() RWDEMO_RELEASE() = default;
};

// The handle that GetWrite fills: it reads and writes.
class RWDEMO_SCOPED_CAPABILITY TWriteToken final : public TSharedDataHandle<TSharedDataWrite> {
 public:
  TWriteToken() RWDEMO_EXCLUDES(FHeld) = default;
  ~TWriteToken() RWDEMO_RELEASE() = default;

  // See TSharedDataWrite. Throws std::logic_error when the handle holds no
  // token.
  void SetValue(std::int32_t AIndex, double AValue) RWDEMO_REQUIRES(FHeld) {
    Token().SetValue(AIndex, AValue);
  }
};

class TSharedData {
 public:
  static constexpr std::int32_t kCount = 10000;

  TSharedData() = default;
  TSharedData(const TSharedData&) = delete;
  TSharedData& operator=(const TSharedData&) = delete;
  TSharedData(TSharedData&&) = delete;
  TSharedData& operator=(TSharedData&&) = delete;
  virtual ~TSharedData() = default;

  // Waits for read access and puts the token that holds it into AToken,
  // which must be empty (std::logic_error, before waiting, if it is not).
  void GetRead(TReadToken& AToken) RWDEMO_ACQUIRE(AToken.Held()) {
    AToken.Take(TSharedDataKey{}, *this, "GetRead");
  }
  // Waits for write access and puts the token that holds it into AToken,
  // which must be empty (std::logic_error, before waiting, if it is not).
  void GetWrite(TWriteToken& AToken) RWDEMO_ACQUIRE(AToken.Held()) {
    AToken.Take(TSharedDataKey{}, *this, "GetWrite");
  }

 protected:
  friend class TSharedDataAccess;
  friend class TSharedDataRead;
  friend class TSharedDataWrite;

  TMultiReadExclusiveWriteSynchronizer FLock;
  std::array<double, kCount> FData RWDEMO_GUARDED_BY(FLock){};
};

inline double TSharedDataAccess::GetValue(std::int32_t AIndex) const {
  FOwner.FLock.AssertReaderHeld();
  return FOwner.FData[CheckedIndex(AIndex)];
}

inline void TSharedDataWrite::SetValue(std::int32_t AIndex, double AValue) {
  FOwner.FLock.AssertWriterHeld();
  FOwner.FData[CheckedIndex(AIndex)] = AValue;
}

inline std::int32_t TSharedDataAccess::GetCount() const { return TSharedData::kCount; }

inline std::size_t TSharedDataAccess::CheckedIndex(std::int32_t AIndex) {
  if (AIndex < 0 || AIndex >= TSharedData::kCount) {
    throw std::out_of_range("index outside the store");
  }
  return static_cast<std::size_t>(AIndex);
}

inline TSharedDataRead::TSharedDataRead(TSharedDataKey /*key*/, TSharedData& AOwner)
    RWDEMO_ACQUIRE_SHARED(AOwner.FLock)
    : TSharedDataAccess(AOwner) {
  FOwner.FLock.BeginRead();
}

inline TSharedDataRead::~TSharedDataRead() { FOwner.FLock.EndRead(); }

inline TSharedDataWrite::TSharedDataWrite(TSharedDataKey /*key*/, TSharedData& AOwner)
    RWDEMO_ACQUIRE(AOwner.FLock)
    : TSharedDataAccess(AOwner) {
  FOwner.FLock.BeginWrite();
}

inline TSharedDataWrite::~TSharedDataWrite() { FOwner.FLock.EndWrite(); }

}  // namespace rwdemo
