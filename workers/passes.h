// The two passes the workers make over the store, as functions of the access
// they make them through, so the program's cycle, the lab's and the
// benchmarks run the very same loops.
//
// The program passes its tokens: a fill writes, so it takes a write token; a
// sample only reads, so it takes a read token. Through the final token
// classes every GetValue and SetValue is a direct, inlinable call, which
// keeps the lock's hold time to the loop itself. The lab passes other
// accesses (no lock at all, or one that stamps each value with its fill):
// anything with GetCount and GetValue, and SetValue for a fill.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>

#include "platform/random.h"
#include "workers/worker_constants.h"

namespace rwdemo {

class TWriteToken;

template <class TAccess>
concept CReadAccess = requires(const TAccess& AAccess, std::int32_t AIndex) {
  { AAccess.GetCount() } -> std::same_as<std::int32_t>;
  { AAccess.GetValue(AIndex) } -> std::same_as<double>;
};

template <class TAccess>
concept CWriteAccess = CReadAccess<TAccess> &&
    requires(TAccess& AAccess, std::int32_t AIndex, double AValue) {
  AAccess.SetValue(AIndex, AValue);
};

// Stores a fresh whole number from kLowestValue to kValueLimit - 1 at every
// index, in index order.
template <CWriteAccess TAccess>
void FillPass(TAccess& AAccess) {
  // A local copy of the thread's generator, which the loop keeps in registers.
  TRandomDraws draws;
  const std::int32_t count = AAccess.GetCount();
  for (std::int32_t i = 0; i < count; ++i) {
    AAccess.SetValue(i, static_cast<double>(draws.Range(kLowestValue, kValueLimit)));
  }
}

// Copies the values at kSamplesPerPass randomly drawn indices into ASamples,
// in order.
template <CReadAccess TAccess>
void SamplePass(const TAccess& AAccess, std::span<double, kSamplesPerPass> ASamples) {
  TRandomDraws draws;
  const std::int32_t count = AAccess.GetCount();
  for (double& sample : ASamples) {
    sample = AAccess.GetValue(draws.Range(0, count));
  }
}

// A reader's pass under write access would shut every other reader out for
// nothing.
void SamplePass(const TWriteToken& AToken, std::span<double, kSamplesPerPass> ASamples) = delete;

}  // namespace rwdemo
