// TWriterThread: the one writer, which refills the whole store when woken.
//
// It waits on an auto-reset event with no time-out; each wake-up gives one
// fill of all 10000 values with whole numbers from -1000 to 999 under one
// write token. Wake-ups that come while it fills merge into one more pass.
// The stop request is tested before each wait, so the signal that Terminate
// sends to a waiting writer still gives one full pass before the body ends.
//
// The class is final: its body starts from its constructor. Tests pace and
// watch it through TWorkerSeams instead of deriving from it.
#pragma once

#include "platform/event.h"
#include "platform/thread.h"
#include "workers/pass_counter.h"
#include "workers/shared_data_owner.h"
#include "workers/worker_seams.h"

namespace rwdemo {

class TWriterThread final : public TThread {
 public:
  // Returns with the thread running and waiting for its first wake-up.
  explicit TWriterThread(TSharedDataOwner& AOwner, TWorkerSeams ASeams = {});
  TWriterThread(const TWriterThread&) = delete;
  TWriterThread& operator=(const TWriterThread&) = delete;
  TWriterThread(TWriterThread&&) = delete;
  TWriterThread& operator=(TWriterThread&&) = delete;
  // Stops and waits for the thread first if the owner has not.
  ~TWriterThread() override;

  // Asks for one more fill. Returns at once.
  void WakeUp();

  [[nodiscard]] const TPassCounter& GetPasses() const noexcept { return FPasses; }

 private:
  void Execute() override;
  // TThread::Terminate's wake-up: the writer leaves its wait for one last pass.
  void WakeForTerminate() noexcept override { FStartEvent.SetEvent(); }

  void WriteData();

  TSharedDataOwner& FOwner;
  TEvent FStartEvent;
  const TWorkerSeams FSeams;
  TPassCounter FPasses;
};

}  // namespace rwdemo
