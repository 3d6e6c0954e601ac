#include "workers/reader_thread.h"

#include <string>
#include <utility>

#include "platform/sleep.h"
#include "workers/passes.h"

namespace rwdemo {

TReaderThread::TReaderThread(TSharedDataOwner& AOwner, std::int32_t AIndex, TWorkerSeams ASeams)
    : TThread("Reader #" + std::to_string(AIndex)),
      FOwner(AOwner),
      FIndex(AIndex),
      FData(AIndex),
      FSeams(std::move(ASeams)) {
  Start(this);
}

TReaderThread::~TReaderThread() { Stop(); }

void TReaderThread::Execute() {
  NameThreadForDebugging("Reader#" + std::to_string(FIndex), ThreadID());
  const auto pause = static_cast<std::int32_t>(FSeams.Pause.count());
  while (!Terminated()) {
    if (FSeams.BeforeIdle) {
      FSeams.BeforeIdle();
    }
    if (FSeams.Cycle != nullptr) {
      if (FSeams.Cycle->ReaderIdle(FIndex)) {
        FSeams.Cycle->ReaderPass(FOwner.GetSharedData(), FData);
        FPasses.Add();
      }
      continue;
    }
    Sleep(pause);
    ReadData();
  }
  if (FSeams.AtEnd) {
    FSeams.AtEnd();
  }
}

void TReaderThread::ReadData() {
  {
    const TReadToken token(FOwner.GetSharedData());
    const TReaderSectionGuard section(FData);
    SamplePass(token, FData.FData);
    if (FSeams.DuringPass) {
      FSeams.DuringPass(FData.FData);
    }
  }
  FPasses.Add();
}

}  // namespace rwdemo
