/*
 * Runs a writer's loop on its own thread, filling the store when the cycle's idle returns true.
 */
#include "workers/writer_thread.h"

#include "workers/worker_names.h"

namespace rwdemo {

TWriterThread::TWriterThread(TSharedDataOwner& AOwner, TWorkerCycle& ACycle, std::int32_t AIndex)
    : TThread(WriterName(AIndex)), FOwner(AOwner), FIndex(AIndex), FCycle(ACycle) {
  Start(this);
}

// Stops here because the base destructor could no longer reach this class's WakeForTerminate or
// FWakeUp.
TWriterThread::~TWriterThread() { Stop(); }

void TWriterThread::Execute() {
  NameThreadForDebugging(Name(), ThreadID());
  while (!Terminated()) {
    if (FCycle.WriterIdle(FIndex, FWakeUp)) {
      FCycle.WriterPass(FIndex, FOwner.GetSharedData());
    }
  }
  FCycle.WriterEnd(FIndex);
}

}  // namespace rwdemo
