// The two passes the workers make under the store's lock, as functions of the
// token, so the threads and the benchmarks run the very same loops.
//
// Both are templates over the token's handle: through the final token classes
// every GetValue and SetValue is a direct, inlinable call, which keeps the
// lock's hold time to the loop itself. Each requires its handle held, so
// Clang's analysis rejects a pass called without a live token.
#pragma once

#include <cstdint>
#include <span>

#include "platform/random.h"
#include "platform/thread_annotations.h"
#include "workers/worker_constants.h"

namespace rwdemo {

// Stores a fresh whole number from kLowestValue to kValueLimit - 1 at every
// index. AToken must hold write access.
template <class TToken>
void FillPass(TToken& AToken) RWDEMO_REQUIRES(AToken.Held()) {
  // A local copy of the thread's generator, which the loop keeps in registers.
  TRandomDraws draws;
  const std::int32_t count = AToken.GetCount();
  for (std::int32_t i = 0; i < count; ++i) {
    AToken.SetValue(i, static_cast<double>(draws.Range(kLowestValue, kValueLimit)));
  }
}

// Copies the values at kSamplesPerPass randomly drawn indices into ASamples.
template <class TToken>
void SamplePass(const TToken& AToken, std::span<double, kSamplesPerPass> ASamples)
    RWDEMO_REQUIRES(AToken.Held()) {
  TRandomDraws draws;
  const std::int32_t count = AToken.GetCount();
  for (double& sample : ASamples) {
    sample = AToken.GetValue(draws.Range(0, count));
  }
}

}  // namespace rwdemo
