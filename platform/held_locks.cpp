#include "platform/held_locks.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace rwdemo {

namespace {

struct THeldLock {
  const TLockKind* Kind;
  std::int32_t Instance;
};

// Ranks rise strictly along the list (a lock that breaks the order stops the
// program before it is recorded), so a few places are plenty: the program
// has two ranks.
constexpr std::size_t kMaxHeld = 4;

struct THeldLocks {
  std::array<THeldLock, kMaxHeld> Locks{};
  std::size_t Count = 0;
};

thread_local THeldLocks tHeld;

// The lock's name, its instance number put in where the kind's name asks.
std::array<char, 64> Named(const THeldLock& ALock) noexcept {
  std::array<char, 64> text{};
  // The format is the owning layer's constant, never outside input.
  std::snprintf(text.data(), text.size(), ALock.Kind->Name, ALock.Instance);
  return text;
}

[[noreturn]] void Fatal(const THeldLock& AWanted, const THeldLock& AHeld) noexcept {
  std::fprintf(stderr, "rwdemo: fatal: taking %s while this thread holds %s\n",
               Named(AWanted).data(), Named(AHeld).data());
  std::abort();
}

}  // namespace

void NoteAcquiring(const TLockKind& AKind, std::int32_t AInstance) noexcept {
  for (std::size_t i = 0; i < tHeld.Count; ++i) {
    if (tHeld.Locks[i].Kind->Rank >= AKind.Rank) {
      Fatal(THeldLock{&AKind, AInstance}, tHeld.Locks[i]);
    }
  }
}

void NoteHeld(const TLockKind& AKind, std::int32_t AInstance) noexcept {
  if (tHeld.Count == kMaxHeld) {
    // Only a kind whose rank was never checked can get here.
    std::fprintf(stderr, "rwdemo: fatal: more than %zu ordered locks held by one thread\n",
                 kMaxHeld);
    std::abort();
  }
  tHeld.Locks[tHeld.Count++] = THeldLock{&AKind, AInstance};
}

void NoteReleased(const TLockKind& AKind) noexcept {
  for (std::size_t i = tHeld.Count; i > 0; --i) {
    if (tHeld.Locks[i - 1].Kind == &AKind) {
      for (std::size_t j = i; j < tHeld.Count; ++j) {
        tHeld.Locks[j - 1] = tHeld.Locks[j];
      }
      --tHeld.Count;
      return;
    }
  }
}

}  // namespace rwdemo
