// ProgramCycle: the cycle the program's workers run.
//
// A reader pauses 10 ms, then makes one pass: it takes a read token, enters
// its own section, copies 100 values from randomly drawn indices into its
// buffer, and gives the section and then the token back. The writer waits
// for a wake-up with no time-out, then fills all 10000 values under one
// write token.
#pragma once

#include "workers/worker_cycle.h"

namespace rwdemo {

// The one instance; it keeps no state, so every worker shares it.
[[nodiscard]] TWorkerCycle& ProgramCycle() noexcept;

}  // namespace rwdemo
