// TCriticalSection: mutual exclusion between threads.
//
// Acquire/Release name the operations after their use in the program; lock and
// unlock make it a BasicLockable. Callers hold it by scope, with
// TCriticalSectionGuard (which Clang's thread-safety analysis understands) or
// std::lock_guard, and never pair the calls by hand.
#pragma once

#include <mutex>

#include "platform/thread_annotations.h"

namespace rwdemo {

class RWDEMO_CAPABILITY("mutex") TCriticalSection {
 public:
  TCriticalSection() = default;
  TCriticalSection(const TCriticalSection&) = delete;
  TCriticalSection& operator=(const TCriticalSection&) = delete;
  TCriticalSection(TCriticalSection&&) = delete;
  TCriticalSection& operator=(TCriticalSection&&) = delete;
  ~TCriticalSection() = default;

  void Acquire() RWDEMO_ACQUIRE() { FMutex.lock(); }
  void Release() RWDEMO_RELEASE() { FMutex.unlock(); }

  void lock() RWDEMO_ACQUIRE() { Acquire(); }
  void unlock() RWDEMO_RELEASE() { Release(); }

 private:
  std::mutex FMutex;
};

// Holds a critical section for the life of the guard.
class RWDEMO_SCOPED_CAPABILITY TCriticalSectionGuard {
 public:
  explicit TCriticalSectionGuard(TCriticalSection& ASection) RWDEMO_ACQUIRE(ASection)
      : FSection(ASection) {
    FSection.Acquire();
  }
  TCriticalSectionGuard(const TCriticalSectionGuard&) = delete;
  TCriticalSectionGuard& operator=(const TCriticalSectionGuard&) = delete;
  TCriticalSectionGuard(TCriticalSectionGuard&&) = delete;
  TCriticalSectionGuard& operator=(TCriticalSectionGuard&&) = delete;
  ~TCriticalSectionGuard() RWDEMO_RELEASE() { FSection.Release(); }

 private:
  TCriticalSection& FSection;
};

}  // namespace rwdemo
