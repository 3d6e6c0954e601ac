#include "platform/library_rwlock.h"

namespace rwdemo {

// glibc's default rwlock kind is PTHREAD_RWLOCK_PREFER_READER_NP.
bool LibraryRwLockPrefersReaders() noexcept { return true; }

}  // namespace rwdemo
