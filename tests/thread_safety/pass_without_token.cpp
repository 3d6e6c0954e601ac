// Refused: a pass over a handle that was never given a token.
#include <array>

#include "shared/shared_data.h"
#include "workers/passes.h"

namespace rwdemo {

void SampleWithoutAToken() {
  std::array<double, kSamplesPerPass> samples{};
  TReadToken token;
  SamplePass(token, samples);
}

}  // namespace rwdemo
