// Reads back the name a thread of this process was given, the way a
// debugging tool sees it: /proc on Linux, GetThreadDescription on Windows.
#pragma once

#include <string>

#include "platform/thread_name.h"

namespace rwdemo::test {

// Empty when the thread has no name that can be read.
std::string ReadThreadName(TThreadID AThreadID);

}  // namespace rwdemo::test
