// Refused: a token made without a store, which would hold no lock, so a pass
// through it would read the store unguarded.
#include <array>

#include "shared/shared_data.h"
#include "workers/passes.h"
#include "workers/worker_constants.h"

namespace rwdemo {

void SampleWithoutALock() {
  std::array<double, kSamplesPerPass> samples{};
  const TReadToken token;
  SamplePass(token, samples);
}

}  // namespace rwdemo
