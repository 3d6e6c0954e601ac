// Every way the program uses the token types and the thread base, which
// must compile.
#include <array>

#include "platform/thread.h"
#include "shared/shared_data.h"
#include "workers/passes.h"
#include "workers/worker_constants.h"

namespace rwdemo {

double UseBothKinds(TSharedData& AStore) {
  double sum = 0.0;
  {
    TWriteToken token(AStore);
    FillPass(token);
    token.SetValue(0, 1.0);
    sum += token.GetValue(0) + token.GetCount();
  }
  std::array<double, kSamplesPerPass> samples{};
  TReadToken token(AStore);
  SamplePass(token, samples);
  return sum + token.GetValue(1) + token.GetCount() + samples[0];
}

// A thread class that starts its own body is final.
class TSelfStarting final : public TThread {
 public:
  TSelfStarting() : TThread("Self-starting") { Start(this); }
  TSelfStarting(const TSelfStarting&) = delete;
  TSelfStarting& operator=(const TSelfStarting&) = delete;
  TSelfStarting(TSelfStarting&&) = delete;
  TSelfStarting& operator=(TSelfStarting&&) = delete;
  ~TSelfStarting() override { Stop(); }

 private:
  void Execute() override {}
};

}  // namespace rwdemo
