// What the process sets up before anything else: its standard descriptors,
// its treatment of a reader that went away, its memory arenas, and a check
// that it can open the descriptors the toolkit needs.
//
// Started with stdin, stdout or stderr closed, the next descriptor the
// program opens would take that number: a pipe or the display's socket would
// then receive whatever the toolkit writes to "stderr". Opened on /dev/null,
// they stay what they claim to be. A stderr whose reader has gone would kill
// the program with SIGPIPE at its first warning; ignored, the write fails and
// its text is dropped. Each thread that allocates would get a malloc arena
// of its own, 64 MB of address space each; the workers allocate nothing while
// they run, so one arena serves the whole program, and a limited address space
// (ulimit -v) holds the eleven workers and the toolkit.
#pragma once

#include <string>

namespace rwdemo {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, ignores
// SIGPIPE and keeps malloc to one arena. Call it first in main, before
// anything opens a descriptor or starts a thread. Returns false when
// /dev/null cannot be opened (the descriptors are then left as they are).
bool SetUpProcess() noexcept;

// The descriptors the program and its toolkit open at start-up, with room to
// spare: the display's connection, event notifiers, plugins being loaded.
inline constexpr long kDescriptorsNeeded = 32;

// One line naming the descriptor limit when fewer than kDescriptorsNeeded
// more descriptors can be opened (ALimit: the soft limit on descriptors,
// AOpen: how many are open), or an empty string.
std::string DescriptorShortageMessage(long ALimit, long AOpen);

// The same for this process: its RLIMIT_NOFILE and the descriptors it has open.
std::string CurrentDescriptorShortageMessage();

}  // namespace rwdemo
