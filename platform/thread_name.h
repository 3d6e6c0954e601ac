// Thread ids and names for debugging tools.
//
// A name reaches gdb and top -H on Linux, and debuggers and profilers on
// Windows. Names are cut to 15 bytes, Linux's limit, so that a thread reads
// the same on every system (the program's names are ASCII).
//
// On Linux the main thread's name is the process's name too: ps, top, pgrep
// and killall go by it. So there the main thread is named only while a
// debugger is attached, the one time such a name is of use; the process
// keeps the name of its program otherwise. A Windows thread's name renames
// nothing else, so there every thread is named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rwdemo {

using TThreadID = std::int32_t;

// The longest name a thread is given, in bytes; longer ones are cut.
inline constexpr std::size_t kMaxThreadNameLength = 15;

// The operating-system id of the calling thread.
TThreadID GetCurrentThreadId();

// Gives the thread of this process with id AThreadID the name AThreadName
// (on Linux, the main thread only while a debugger is attached: see above).
// Never fails: a name that cannot be set is left as it was.
void NameThreadForDebugging(std::string_view AThreadName, TThreadID AThreadID);

}  // namespace rwdemo
