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
  const std::int32_t count = token->GetCount();
  for (std::int32_t i = 0; i < count; ++i) {
    token->SetValue(i, static_cast<double>(RandomRange(kLowestValue, kValueLimit)));
  }
  if (FSeams.DuringPass) {
    FSeams.DuringPass({});
  }
  token.reset();
  FPasses.Add();
}

}  // namespace rwdemo
