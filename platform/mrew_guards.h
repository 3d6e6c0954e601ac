// TReadGuard and TWriteGuard: a multi-read exclusive-write lock's read or
// write access for the guard's life, as std::shared_lock and std::lock_guard
// hold a std::shared_mutex. The store has its own guards, its tokens; these
// are for the other places that take the lock.
#pragma once

#include "platform/thread_annotations.h"

namespace rwdemo {

template <class TLock>
class RWDEMO_SCOPED_CAPABILITY TReadGuard {
 public:
  explicit TReadGuard(TLock& ALock) RWDEMO_ACQUIRE_SHARED(ALock) : FLock(ALock) {
    FLock.BeginRead();
  }
  TReadGuard(const TReadGuard&) = delete;
  TReadGuard& operator=(const TReadGuard&) = delete;
  TReadGuard(TReadGuard&&) = delete;
  TReadGuard& operator=(TReadGuard&&) = delete;
  ~TReadGuard() RWDEMO_RELEASE() { FLock.EndRead(); }

 private:
  TLock& FLock;
};

template <class TLock>
class RWDEMO_SCOPED_CAPABILITY TWriteGuard {
 public:
  explicit TWriteGuard(TLock& ALock) RWDEMO_ACQUIRE(ALock) : FLock(ALock) { FLock.BeginWrite(); }
  TWriteGuard(const TWriteGuard&) = delete;
  TWriteGuard& operator=(const TWriteGuard&) = delete;
  TWriteGuard(TWriteGuard&&) = delete;
  TWriteGuard& operator=(TWriteGuard&&) = delete;
  ~TWriteGuard() RWDEMO_RELEASE() { FLock.EndWrite(); }

 private:
  TLock& FLock;
};

}  // namespace rwdemo
