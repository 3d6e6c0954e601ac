/*
 * Supplies the stateless cycle that paces the workers: each idle blocks before any lock is taken,
 * then the pass takes its locks and runs the shared loops.
 */
#include "workers/program_cycle.h"

#include "platform/sleep.h"
#include "workers/passes.h"
#include "workers/worker_constants.h"

namespace rwdemo {

namespace {

class TProgramCycle final : public TWorkerCycle {
 public:
  bool ReaderIdle(std::int32_t /*AIndex*/) override {
    Sleep(static_cast<std::int32_t>(kReaderPause.count()));
    return true;
  }

  // Lock order: the store's read lock first, the reader's section second.
  void ReaderPass(TSharedData& AStore, TReaderData& AData) override {
    const TReadToken token(AStore);
    const TReaderSectionGuard section(AData);
    SamplePass(token, AData.FData);
  }

  bool WriterIdle(std::int32_t /*AIndex*/, TEvent& AWakeUp) override {
    // With no time-out, a stop must signal AWakeUp too; the result is still true then, so a writer
    // stopped while waiting makes one more pass.
    AWakeUp.WaitFor();
    return true;
  }

  void WriterPass(std::int32_t /*AIndex*/, TSharedData& AStore) override {
    TWriteToken token(AStore);
    FillPass(token);
  }
};

}  // namespace

TWorkerCycle& ProgramCycle() noexcept {
  // Built once, on the first call, even if several threads arrive together.
  static TProgramCycle cycle;
  return cycle;
}

}  // namespace rwdemo
