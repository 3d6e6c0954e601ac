#include "workers/writer_thread.h"

#include <utility>

#include "platform/random.h"

namespace rwdemo {

TWriterThread::TWriterThread(TSharedDataOwner& AOwner, TWorkerSeams ASeams)
    : FOwner(AOwner), FSeams(std::move(ASeams)) {
  Start();
}

TWriterThread::~TWriterThread() {
  Terminate();
  WaitFor();
}

void TWriterThread::Terminate() {
  TThread::Terminate();
  FStartEvent.SetEvent();
}

void TWriterThread::WakeUp() { FStartEvent.SetEvent(); }

void TWriterThread::Execute() {
  NameThreadForDebugging("Writer", ThreadID());
  while (!Terminated()) {
    if (FSeams.BeforePause) {
      FSeams.BeforePause();
    }
    FStartEvent.WaitFor();
    WriteData();
  }
}

void TWriterThread::WriteData() {
  auto token = FOwner.GetSharedData().GetWrite();
  {
    // The fill is the write lock's whole hold time: draw from a local copy of
    // the generator, which the loop keeps in registers.
    TRandomDraws draws;
    const std::int32_t count = token->GetCount();
    for (std::int32_t i = 0; i < count; ++i) {
      token->SetValue(i, static_cast<double>(draws.Range(kLowestValue, kValueLimit)));
    }
  }
  if (FSeams.DuringPass) {
    FSeams.DuringPass({});
  }
  token.reset();
  FPasses.Add();
}

}  // namespace rwdemo
