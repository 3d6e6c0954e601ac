// The two passes the workers make under the store's lock, as functions of the
// token, so the threads and the benchmarks run the very same loops.
//
// Each takes the token kind it needs: a fill writes, so it takes a write
// token; a sample only reads, so it takes a read token. Through the final
// token classes every GetValue and SetValue is a direct, inlinable call,
// which keeps the lock's hold time to the loop itself. A token always holds
// its lock, so a pass cannot run without one.
#pragma once

#include <span>

#include "shared/shared_data.h"
#include "workers/worker_constants.h"

namespace rwdemo {

// Stores a fresh whole number from kLowestValue to kValueLimit - 1 at every
// index.
void FillPass(TWriteToken& AToken);

// Copies the values at kSamplesPerPass randomly drawn indices into ASamples.
void SamplePass(const TReadToken& AToken, std::span<double, kSamplesPerPass> ASamples);

}  // namespace rwdemo
