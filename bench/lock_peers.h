// The locks the store's lock is measured against, each behind the same small
// adapter: lock_shared/unlock_shared for a reader, lock/unlock for a writer
// (the standard SharedLockable shape, so std::shared_lock and
// std::unique_lock hold any of them by scope).
//
//   TStoreLock            the store's TMultiReadExclusiveWriteSynchronizer
//   TStdSharedMutex       std::shared_mutex (glibc's default, reader-preferring rwlock)
//   TGlibcWriterPrefRwlock pthread_rwlock with PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP
//   TQtReadWriteLock      QReadWriteLock
//   TAbslMutex            absl::Mutex in reader and writer mode
//
// Every adapter carries a short Name for tables and file names.
#pragma once

#include <QReadWriteLock>
#include <shared_mutex>

#include "platform/library_rwlock.h"
#include "platform/mrew_synchronizer.h"
#include "platform/thread_annotations.h"

#include "absl/synchronization/mutex.h"

namespace rwdemo::bench {

class TStoreLock {
 public:
  static constexpr const char* Name = "store";

  void lock_shared() RWDEMO_NO_THREAD_SAFETY_ANALYSIS { FLock.BeginRead(); }
  void unlock_shared() RWDEMO_NO_THREAD_SAFETY_ANALYSIS { FLock.EndRead(); }
  void lock() RWDEMO_NO_THREAD_SAFETY_ANALYSIS { FLock.BeginWrite(); }
  void unlock() RWDEMO_NO_THREAD_SAFETY_ANALYSIS { FLock.EndWrite(); }

 private:
  TMultiReadExclusiveWriteSynchronizer FLock;
};

class TStdSharedMutex {
 public:
  static constexpr const char* Name = "std_shared_mutex";

  void lock_shared() { FLock.lock_shared(); }
  void unlock_shared() { FLock.unlock_shared(); }
  void lock() { FLock.lock(); }
  void unlock() { FLock.unlock(); }

 private:
  std::shared_mutex FLock;
};

// The platform's own (platform/library_rwlock.h), the lab's third policy.
class TGlibcWriterPrefRwlock {
 public:
  static constexpr const char* Name = "glibc_writer_pref";

  void lock_shared() { FLock.lock_shared(); }
  void unlock_shared() { FLock.unlock_shared(); }
  void lock() { FLock.lock(); }
  void unlock() { FLock.unlock(); }

 private:
  TStrictWriterFirstRwLock FLock;
};

class TQtReadWriteLock {
 public:
  static constexpr const char* Name = "QReadWriteLock";

  void lock_shared() { FLock.lockForRead(); }
  void unlock_shared() { FLock.unlock(); }
  void lock() { FLock.lockForWrite(); }
  void unlock() { FLock.unlock(); }

 private:
  QReadWriteLock FLock;
};

class TAbslMutex {
 public:
  static constexpr const char* Name = "absl_Mutex";

  // absl::Mutex is annotated for the analysis, which then sees each half of
  // a lock/unlock pair alone; the pair is held by the caller's scope.
  void lock_shared() RWDEMO_NO_THREAD_SAFETY_ANALYSIS { FLock.ReaderLock(); }
  void unlock_shared() RWDEMO_NO_THREAD_SAFETY_ANALYSIS { FLock.ReaderUnlock(); }
  void lock() RWDEMO_NO_THREAD_SAFETY_ANALYSIS { FLock.Lock(); }
  void unlock() RWDEMO_NO_THREAD_SAFETY_ANALYSIS { FLock.Unlock(); }

 private:
  absl::Mutex FLock;
};

}  // namespace rwdemo::bench
