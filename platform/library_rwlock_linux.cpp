#include <pthread.h>

#include <cerrno>
#include <system_error>

#include "platform/library_rwlock.h"

namespace rwdemo {

// glibc's default rwlock kind is PTHREAD_RWLOCK_PREFER_READER_NP.
bool LibraryRwLockPrefersReaders() noexcept { return true; }

struct TStrictWriterFirstRwLock::TNative {
  pthread_rwlock_t Lock{};
};

TStrictWriterFirstRwLock::TStrictWriterFirstRwLock() : FNative(std::make_unique<TNative>()) {
  pthread_rwlockattr_t attributes;
  if (const int failed = pthread_rwlockattr_init(&attributes); failed != 0) {
    throw std::system_error(failed, std::generic_category(), "pthread_rwlockattr_init");
  }
  pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
  const int failed = pthread_rwlock_init(&FNative->Lock, &attributes);
  pthread_rwlockattr_destroy(&attributes);
  if (failed != 0) {
    throw std::system_error(failed, std::generic_category(), "pthread_rwlock_init");
  }
}

TStrictWriterFirstRwLock::~TStrictWriterFirstRwLock() { pthread_rwlock_destroy(&FNative->Lock); }

// The calls fail only on misuse (a lock not held, a deadlock of a thread
// with itself), which the lab's scoped guards rule out.
void TStrictWriterFirstRwLock::lock() { pthread_rwlock_wrlock(&FNative->Lock); }
void TStrictWriterFirstRwLock::unlock() { pthread_rwlock_unlock(&FNative->Lock); }
void TStrictWriterFirstRwLock::lock_shared() { pthread_rwlock_rdlock(&FNative->Lock); }
void TStrictWriterFirstRwLock::unlock_shared() { pthread_rwlock_unlock(&FNative->Lock); }

bool StrictWriterFirstRwLockAvailable() noexcept { return true; }

}  // namespace rwdemo
