// Thread ids and names for debugging tools.
//
// A name reaches gdb, top -H and /proc/<pid>/task/<tid>/comm. Linux keeps at
// most 15 characters of it; longer names are cut there.
//
// On Linux the main thread's name is the process's name too: ps, top, pgrep
// and killall go by it. So the main thread is named only while a debugger is
// attached, the one time such a name is of use; the process keeps the name
// of its program otherwise.
#pragma once

#include <cstdint>
#include <string_view>

namespace rwdemo {

using TThreadID = std::int32_t;

// The operating-system id of the calling thread.
TThreadID GetCurrentThreadId();

// Gives the thread of this process with id AThreadID the name AThreadName;
// the main thread only while a debugger is attached (see above).
// Never fails: a name that cannot be set is left as it was.
void NameThreadForDebugging(std::string_view AThreadName, TThreadID AThreadID);

}  // namespace rwdemo
