// Every way the program uses a token, which the analysis must accept.
#include <array>
#include <cstdint>

#include "platform/thread_annotations.h"
#include "shared/shared_data.h"
#include "workers/passes.h"

namespace rwdemo {

// A helper that takes a handle states that it must hold a token.
double FirstValue(const TReadToken& AToken) RWDEMO_REQUIRES(AToken.Held()) {
  return AToken.GetValue(0);
}

double UseTheStore(TSharedData& AStore, bool AStopEarly) {
  {
    TWriteToken token;
    AStore.GetWrite(token);
    FillPass(token);
  }  // given back by the handle's end
  std::array<double, kSamplesPerPass> samples{};
  TReadToken token;
  AStore.GetRead(token);
  SamplePass(token, samples);
  if (AStopEarly) {
    token.reset();
    return samples[0];
  }
  const double first = FirstValue(token) + token.GetCount();
  token.reset();
  TReadToken again;  // a new token for a new pass
  AStore.GetRead(again);
  return first + again.GetValue(1);
}

}  // namespace rwdemo
