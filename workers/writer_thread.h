// TWriterThread: a writer, which refills the whole store when woken. The
// program has one; the lab may run more, each with its own index.
//
// Each round it idles and then fills, both as its cycle says: the program's
// cycle waits on the writer's auto-reset wake-up event with no time-out, then
// fills all 10000 values with whole numbers from -1000 to 999 under one write
// token (program_cycle.h). Wake-ups that come while it fills merge into one
// more pass. The stop request is tested before each idle, so the signal that
// Terminate sends to a waiting writer still gives one full pass before the
// body ends. As its body ends, the writer makes its cycle's end call.
//
// The class is final: its body starts from its constructor.
#pragma once

#include <cstdint>

#include "platform/event.h"
#include "platform/thread.h"
#include "workers/program_cycle.h"
#include "workers/shared_data_owner.h"
#include "workers/worker_cycle.h"

namespace rwdemo {

class TWriterThread final : public TThread {
 public:
  // Returns with the thread running and idle until its first wake-up. The
  // owner and ACycle must outlive the thread.
  explicit TWriterThread(TSharedDataOwner& AOwner, TWorkerCycle& ACycle = ProgramCycle(),
                         std::int32_t AIndex = 0);
  TWriterThread(const TWriterThread&) = delete;
  TWriterThread& operator=(const TWriterThread&) = delete;
  TWriterThread(TWriterThread&&) = delete;
  TWriterThread& operator=(TWriterThread&&) = delete;
  // Stops and waits for the thread first if the owner has not.
  ~TWriterThread() override;

  // Asks for one more fill. Returns at once.
  void WakeUp() { FWakeUp.SetEvent(); }

 private:
  void Execute() override;
  // TThread::Terminate's wake-up: the writer leaves its idle for one last pass.
  void WakeForTerminate() noexcept override { FWakeUp.SetEvent(); }

  TSharedDataOwner& FOwner;
  const std::int32_t FIndex;
  TEvent FWakeUp;
  TWorkerCycle& FCycle;
};

}  // namespace rwdemo
