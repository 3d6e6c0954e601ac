#include "platform/held_locks.h"

#ifndef NDEBUG

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace rwdemo {

namespace {

struct THeldLock {
  TLockRank Rank;
  const char* Name;
};

// Ranks rise strictly along the list (a lock that breaks the order stops the
// program before it is recorded), so it never holds more than one per rank.
constexpr std::size_t kMaxHeld = 2;

struct THeldLocks {
  std::array<THeldLock, kMaxHeld> Locks{};
  std::size_t Count = 0;
};

thread_local THeldLocks tHeld;

[[noreturn]] void Fatal(const char* AWhat, const char* AOf, const char* AHeld) noexcept {
  std::fprintf(stderr, "rwdemo: fatal: %s%s%s while this thread holds %s\n", AWhat,
               AOf != nullptr ? " " : "", AOf != nullptr ? AOf : "", AHeld);
  std::abort();
}

}  // namespace

void NoteAcquiring(TLockRank ARank, const char* AWhat, const char* AOf) noexcept {
  for (std::size_t i = 0; i < tHeld.Count; ++i) {
    if (tHeld.Locks[i].Rank >= ARank) {
      Fatal(AWhat, AOf, tHeld.Locks[i].Name);
    }
  }
}

void NoteHeld(TLockRank ARank, const char* AName) noexcept {
  assert(tHeld.Count < kMaxHeld && "NoteHeld without NoteAcquiring");
  tHeld.Locks[tHeld.Count++] = THeldLock{ARank, AName};
}

void NoteReleased(TLockRank ARank) noexcept {
  for (std::size_t i = tHeld.Count; i > 0; --i) {
    if (tHeld.Locks[i - 1].Rank == ARank) {
      for (std::size_t j = i; j < tHeld.Count; ++j) {
        tHeld.Locks[j - 1] = tHeld.Locks[j];
      }
      --tHeld.Count;
      return;
    }
  }
}

}  // namespace rwdemo

#endif
