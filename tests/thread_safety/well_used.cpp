// Every way the program uses a token, which the analysis must accept.
#include <array>

#include "shared/shared_data.h"
#include "tests/shared_data_test_peer.h"
#include "workers/passes.h"

namespace rwdemo {

// A helper that takes a token needs no annotation: a token always holds its
// lock.
double FirstValue(const TReadToken& AToken) { return AToken.GetValue(0); }

double UseTheStore(TSharedData& AStore, bool AStopEarly) {
  {
    TWriteToken token(AStore);
    FillPass(token);
  }  // given back at the token's end
  std::array<double, kSamplesPerPass> samples{};
  {
    const TReadToken token(AStore);
    SamplePass(token, samples);
    if (AStopEarly) {
      return samples[0];
    }
    samples[1] = FirstValue(token) + token.GetCount();
    // Inside the token's scope the analysis knows the store's lock is held.
    samples[2] = TSharedDataTestPeer::Value(AStore, 2);
  }
  const TReadToken again(AStore);  // a new token for a new pass
  return samples[1] + samples[2] + again.GetValue(1);
}

}  // namespace rwdemo
