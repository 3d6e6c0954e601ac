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
//
// winpthreads sets up a statically initialised rwlock at its first use, and
// a thread that comes while another makes that first use is told EINVAL.
// std::shared_mutex does not check: that thread goes on as if it held the
// lock, and its unlock then counts a reader that never came in, so that a
// later writer gets in beside a reader. The constructor therefore makes the
// first use itself, before any other thread can see the lock.
#pragma once

#include <memory>
#include <shared_mutex>

namespace rwdemo {

// Lockable and shared-lockable, as std::shared_mutex: use it through
// std::unique_lock and std::shared_lock.
class TLibraryRwLock {
 public:
  TLibraryRwLock() {
    FLock.lock();
    FLock.unlock();
  }
  TLibraryRwLock(const TLibraryRwLock&) = delete;
  TLibraryRwLock& operator=(const TLibraryRwLock&) = delete;
  TLibraryRwLock(TLibraryRwLock&&) = delete;
  TLibraryRwLock& operator=(TLibraryRwLock&&) = delete;
  ~TLibraryRwLock() = default;

  void lock() { FLock.lock(); }
  [[nodiscard]] bool try_lock() { return FLock.try_lock(); }
  void unlock() { FLock.unlock(); }
  void lock_shared() { FLock.lock_shared(); }
  [[nodiscard]] bool try_lock_shared() { return FLock.try_lock_shared(); }
  void unlock_shared() { FLock.unlock_shared(); }

 private:
  std::shared_mutex FLock;
};

// Whether TLibraryRwLock lets readers in past a waiting writer on this system.
[[nodiscard]] bool LibraryRwLockPrefersReaders() noexcept;

// TStrictWriterFirstRwLock: the system library's rwlock set to prefer
// writers, the third classic policy beside the two above: glibc's with
// PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP. No reader gets in while any
// writer waits, so writers that keep coming keep the readers out.
//
// Linux only: winpthreads has no such kind. Lockable and shared-lockable.
class TStrictWriterFirstRwLock {
 public:
  // Throws std::system_error where the system has none (see
  // StrictWriterFirstRwLockAvailable) or cannot make one.
  TStrictWriterFirstRwLock();
  TStrictWriterFirstRwLock(const TStrictWriterFirstRwLock&) = delete;
  TStrictWriterFirstRwLock& operator=(const TStrictWriterFirstRwLock&) = delete;
  TStrictWriterFirstRwLock(TStrictWriterFirstRwLock&&) = delete;
  TStrictWriterFirstRwLock& operator=(TStrictWriterFirstRwLock&&) = delete;
  ~TStrictWriterFirstRwLock();

  void lock();
  void unlock();
  void lock_shared();
  void unlock_shared();

 private:
  struct TNative;
  std::unique_ptr<TNative> FNative;
};

// Whether this system has TStrictWriterFirstRwLock.
[[nodiscard]] bool StrictWriterFirstRwLockAvailable() noexcept;

}  // namespace rwdemo
