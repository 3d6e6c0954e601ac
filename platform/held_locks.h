// What the calling thread holds of the program's ordered locks, kept in
// checked builds (asserts on) so that a misuse that would hang stops at once
// with a message naming both locks.
//
// Each layer that owns an ordered lock describes it with a TLockKind: a rank
// and a name. A thread may take a lock only while everything it holds ranks
// strictly lower; here that is all there is to the order. The ranks and names
// themselves live beside the locks (the store's tokens, a reader's section).
//
// Call the three functions through RWDEMO_NOTE_LOCK, which drops the call
// where NDEBUG is defined, so that release builds carry no rank, no name and
// no branch. The functions are declared and defined in every build, so code
// built with and without NDEBUG still links and agrees.
#pragma once

#include <cstdint>

namespace rwdemo {

struct TLockKind {
  // Locks are taken in increasing rank.
  std::uint8_t Rank;
  // A printf format that names one lock of the kind ("a read token",
  // "reader %d's section"); any %d is given the lock's instance number. It
  // must stay valid while a lock of the kind is held.
  const char* Name;
};

// Before the wait for the lock: when the thread holds a lock of the same or a
// later rank, prints "rwdemo: fatal: taking <the lock> while this thread
// holds <the other>" and aborts.
void NoteAcquiring(const TLockKind& AKind, std::int32_t AInstance = 0) noexcept;

// Once the lock is taken.
void NoteHeld(const TLockKind& AKind, std::int32_t AInstance = 0) noexcept;

// As the lock is given back: forgets the latest lock of that kind.
void NoteReleased(const TLockKind& AKind) noexcept;

}  // namespace rwdemo

// RWDEMO_NOTE_LOCK(NoteHeld(kind, n)): the call in checked builds, nothing
// where NDEBUG is defined (like assert).
#ifdef NDEBUG
#define RWDEMO_NOTE_LOCK(call) static_cast<void>(0)
#else
#define RWDEMO_NOTE_LOCK(call) ::rwdemo::call
#endif
