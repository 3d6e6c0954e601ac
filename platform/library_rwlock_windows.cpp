#include <system_error>

#include "platform/library_rwlock.h"

namespace rwdemo {

// winpthreads' rwlock lets a waiting writer in though readers keep coming.
bool LibraryRwLockPrefersReaders() noexcept { return false; }

// winpthreads has no rwlock kind that prefers writers.
struct TStrictWriterFirstRwLock::TNative {};

TStrictWriterFirstRwLock::TStrictWriterFirstRwLock() {
  throw std::system_error(std::make_error_code(std::errc::not_supported),
                          "no writer-preferring rwlock on Windows");
}

TStrictWriterFirstRwLock::~TStrictWriterFirstRwLock() = default;

void TStrictWriterFirstRwLock::lock() {}
void TStrictWriterFirstRwLock::unlock() {}
void TStrictWriterFirstRwLock::lock_shared() {}
void TStrictWriterFirstRwLock::unlock_shared() {}

bool StrictWriterFirstRwLockAvailable() noexcept { return false; }

}  // namespace rwdemo
