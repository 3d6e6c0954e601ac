// TLibraryRwLock: the system library's own reader/writer lock, which the lab
// sets beside the program's to show what a lock that prefers readers does.
//
// It is std::shared_mutex, which libstdc++ builds on pthread's rwlock with
// default attributes. On Linux that is glibc's, which prefers readers: a
// reader gets in while any reader is inside, even with a writer waiting, so
// overlapping readers keep a writer out for as long as they keep coming. On
// Windows it is winpthreads', which does not let overlapping readers keep a
// waiting writer out (under Wine the writer gets in at every fill of the
// lab's starving load), so there it shows no starvation.
#pragma once

#include <shared_mutex>

namespace rwdemo {

using TLibraryRwLock = std::shared_mutex;

// Whether TLibraryRwLock lets readers in past a waiting writer on this system.
[[nodiscard]] bool LibraryRwLockPrefersReaders() noexcept;

}  // namespace rwdemo
