// What the calling thread holds of the program's ordered locks, kept in
// checked builds (asserts on) so that a misuse that would hang stops at once
// with a message naming both locks.
//
// The program's lock order, from first taken to last:
//
//   rank 1  a store access token (read or write)
//   rank 2  a reader's section
//
// A thread may take a lock only while everything it holds ranks lower. So a
// thread holds at most one token, and asks for none while it holds a reader's
// section. Either misuse can hang: a writer waits for its own thread's read
// token; with writer preference, a second read token waits behind a writer
// that waits for the first; a thread that holds a section and asks for a
// token waits behind a writer, which waits for the reader, which waits for
// the section.
//
// Release builds (NDEBUG) compile every call here to nothing.
#pragma once

#include <cstdint>

namespace rwdemo {

enum class TLockRank : std::uint8_t { StoreToken = 1, ReaderSection = 2 };

#ifdef NDEBUG

inline void NoteAcquiring(TLockRank /*ARank*/, const char* /*AWhat*/,
                          const char* /*AOf*/ = nullptr) noexcept {}
inline void NoteHeld(TLockRank /*ARank*/, const char* /*AName*/) noexcept {}
inline void NoteReleased(TLockRank /*ARank*/) noexcept {}

#else

// Before the wait for a lock of rank ARank: when the thread holds a lock of
// that rank or a later one, prints "rwdemo: fatal: <AWhat> [<AOf>] while this
// thread holds <its name>" and aborts.
void NoteAcquiring(TLockRank ARank, const char* AWhat, const char* AOf = nullptr) noexcept;

// Once the lock is taken. AName ("a read token", "reader 3's section") must
// stay valid until the matching NoteReleased.
void NoteHeld(TLockRank ARank, const char* AName) noexcept;

// As the lock is given back: forgets the latest lock of that rank.
void NoteReleased(TLockRank ARank) noexcept;

#endif

}  // namespace rwdemo
