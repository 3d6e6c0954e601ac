#include "platform/library_rwlock.h"

namespace rwdemo {

// winpthreads' rwlock lets a waiting writer in though readers keep coming.
bool LibraryRwLockPrefersReaders() noexcept { return false; }

}  // namespace rwdemo
