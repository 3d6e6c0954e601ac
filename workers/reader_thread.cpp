/*
 * Runs a reader's loop on its own thread, with the cycle deciding when to sample into FData.
 */
#include "workers/reader_thread.h"

#include "workers/worker_names.h"

namespace rwdemo {

TReaderThread::TReaderThread(TSharedDataOwner& AOwner, std::int32_t AIndex, TWorkerCycle& ACycle)
    : TThread(ReaderName(AIndex)), FOwner(AOwner), FIndex(AIndex), FData(AIndex), FCycle(ACycle) {
  // Comes last, when the members Execute uses are initialised.
  Start(this);
}

// Must finish before FData, which the loop fills, is destroyed.
TReaderThread::~TReaderThread() { Stop(); }

void TReaderThread::Execute() {
  NameThreadForDebugging(Name(), ThreadID());
  while (!Terminated()) {
    if (FCycle.ReaderIdle(FIndex)) {
      FCycle.ReaderPass(FOwner.GetSharedData(), FData);
    }
  }
  FCycle.ReaderEnd(FIndex);
}

}  // namespace rwdemo
