// What the process sets up before anything else: standard descriptors that
// are what they claim (a closed one opened on /dev/null, so that no socket
// takes its number and gets the toolkit's warnings), SIGPIPE ignored (a dead
// stderr fails a write instead of killing), one malloc arena (a thread's own
// takes 64 MB of address space; the workers allocate nothing while they run)
// and a check that the descriptors the toolkit opens at start-up are there.
#pragma once

#include <string>

namespace rwdemo {

// The descriptors the program and its toolkit open at start-up, with room.
inline constexpr long kDescriptorsNeeded = 32;

// One line naming the limit when fewer than kDescriptorsNeeded descriptor
// numbers are free below it (ALimit: the soft limit, AFree: the free numbers
// below it), or an empty string.
std::string DescriptorShortageMessage(long ALimit, long AFree);

// All of the above, first in main, before anything opens a descriptor or
// starts a thread. Returns one line saying why the program cannot go on
// (/dev/null cannot be opened, too few descriptors), or an empty string.
std::string SetUpProcess();

}  // namespace rwdemo
