// TCriticalSection: mutual exclusion between threads.
//
// Acquire/Release name the operations after their use in the program; lock and
// unlock make it a BasicLockable. Callers hold it by scope, with
// TCriticalSectionGuard (which Clang's thread-safety analysis understands) or
// std::lock_guard, and never pair the calls by hand.
//
// A section made with a rank takes part in the program's lock order: checked
// builds stop a thread that enters it while holding a lock of the same or a
// later rank (see held_locks.h).
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/held_locks.h"
#include "platform/thread_annotations.h"

namespace rwdemo {

class RWDEMO_CAPABILITY("mutex") TCriticalSection {
 public:
  TCriticalSection() = default;
  // AName ("reader 3's section") names the section in a misuse's message.
  TCriticalSection(TLockRank ARank, std::string AName) : FRank(ARank), FName(std::move(AName)) {}
  TCriticalSection(const TCriticalSection&) = delete;
  TCriticalSection& operator=(const TCriticalSection&) = delete;
  TCriticalSection(TCriticalSection&&) = delete;
  TCriticalSection& operator=(TCriticalSection&&) = delete;
  ~TCriticalSection() = default;

  void Acquire() RWDEMO_ACQUIRE() {
    if (FRank) {
      NoteAcquiring(*FRank, "entering", FName.c_str());
    }
    FMutex.lock();
    if (FRank) {
      NoteHeld(*FRank, FName.c_str());
    }
  }
  void Release() RWDEMO_RELEASE() {
    if (FRank) {
      NoteReleased(*FRank);
    }
    FMutex.unlock();
  }

  void lock() RWDEMO_ACQUIRE() { Acquire(); }
  void unlock() RWDEMO_RELEASE() { Release(); }

 private:
  std::mutex FMutex;
  const std::optional<TLockRank> FRank;
  const std::string FName;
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
