#include "workers/writer_thread.h"

#include <utility>

#include "workers/passes.h"

namespace rwdemo {

TWriterThread::TWriterThread(TSharedDataOwner& AOwner, TWorkerSeams ASeams)
    : TThread("Writer"), FOwner(AOwner), FSeams(std::move(ASeams)) {
  Start(this);
}

TWriterThread::~TWriterThread() { Stop(); }

void TWriterThread::WakeUp() { FStartEvent.SetEvent(); }

void TWriterThread::Execute() {
  NameThreadForDebugging("Writer", ThreadID());
  while (!Terminated()) {
    if (FSeams.BeforeIdle) {
      FSeams.BeforeIdle();
    }
    if (FSeams.Cycle != nullptr) {
      if (FSeams.Cycle->WriterIdle(FStartEvent)) {
        FSeams.Cycle->WriterPass(FOwner.GetSharedData());
        FPasses.Add();
      }
      continue;
    }
    FStartEvent.WaitFor();
    WriteData();
  }
  if (FSeams.AtEnd) {
    FSeams.AtEnd();
  }
}

void TWriterThread::WriteData() {
  {
    TWriteToken token(FOwner.GetSharedData());
    FillPass(token);
    if (FSeams.DuringPass) {
      FSeams.DuringPass({});
    }
  }
  FPasses.Add();
}

}  // namespace rwdemo
