#include "workers/writer_thread.h"

#include "workers/worker_names.h"

namespace rwdemo {

TWriterThread::TWriterThread(TSharedDataOwner& AOwner, TWorkerCycle& ACycle)
    : TThread(std::string(kWriterName)), FOwner(AOwner), FCycle(ACycle) {
  Start(this);
}

TWriterThread::~TWriterThread() { Stop(); }

void TWriterThread::Execute() {
  NameThreadForDebugging(Name(), ThreadID());
  while (!Terminated()) {
    if (FCycle.WriterIdle(FWakeUp)) {
      FCycle.WriterPass(FOwner.GetSharedData());
    }
  }
  FCycle.WriterEnd();
}

}  // namespace rwdemo
