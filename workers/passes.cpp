#include "workers/passes.h"

#include <cstdint>

#include "platform/random.h"

namespace rwdemo {

void FillPass(TWriteToken& AToken) {
  // A local copy of the thread's generator, which the loop keeps in registers.
  TRandomDraws draws;
  const std::int32_t count = AToken.GetCount();
  for (std::int32_t i = 0; i < count; ++i) {
    AToken.SetValue(i, static_cast<double>(draws.Range(kLowestValue, kValueLimit)));
  }
}

void SamplePass(const TReadToken& AToken, std::span<double, kSamplesPerPass> ASamples) {
  TRandomDraws draws;
  const std::int32_t count = AToken.GetCount();
  for (double& sample : ASamples) {
    sample = AToken.GetValue(draws.Range(0, count));
  }
}

}  // namespace rwdemo
