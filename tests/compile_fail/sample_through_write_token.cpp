// Refused: a reader's pass under write access, which would shut every other
// reader out for nothing.
#include <array>

#include "shared/shared_data.h"
#include "workers/passes.h"
#include "workers/worker_constants.h"

namespace rwdemo {

void SampleUnderWriteAccess(TSharedData& AStore) {
  std::array<double, kSamplesPerPass> samples{};
  TWriteToken token(AStore);
  SamplePass(token, samples);
}

}  // namespace rwdemo
