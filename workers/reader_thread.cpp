#include "workers/reader_thread.h"

#include <string>
#include <utility>

#include "platform/random.h"
#include "platform/sleep.h"

namespace rwdemo {

TReaderThread::TReaderThread(TSharedDataOwner& AOwner, std::int32_t AIndex, TWorkerSeams ASeams)
    : FOwner(AOwner), FIndex(AIndex), FSeams(std::move(ASeams)) {
  Start();
}

TReaderThread::~TReaderThread() {
  Terminate();
  WaitFor();
}

void TReaderThread::Execute() {
  NameThreadForDebugging("Reader#" + std::to_string(FIndex), ThreadID());
  const auto pause = static_cast<std::int32_t>(FSeams.Pause.count());
  while (!Terminated()) {
    if (FSeams.BeforePause) {
      FSeams.BeforePause();
    }
    Sleep(pause);
    ReadData();
  }
}

void TReaderThread::ReadData() {
  auto token = FOwner.GetSharedData().GetRead();
  {
    const TCriticalSectionGuard section(FData.FDataSection);
    {
      TRandomDraws draws;
      const std::int32_t count = token->GetCount();
      for (double& sample : FData.FData) {
        sample = token->GetValue(draws.Range(0, count));
      }
    }
    if (FSeams.DuringPass) {
      FSeams.DuringPass(FData.FData);
    }
  }
  token.reset();
  FPasses.Add();
}

}  // namespace rwdemo
