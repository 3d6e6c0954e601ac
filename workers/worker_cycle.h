// TWorkerCycle: how the workers spend their cycles. Each worker runs its own
// loop and its own stop (see reader_thread.h and writer_thread.h); on every
// round it asks its cycle how to idle and lets the cycle make the pass.
//
// The program's cycle is ProgramCycle() (program_cycle.h): a reader pauses
// 10 ms and samples under a read token, the writer waits for a wake-up and
// fills under a write token. The lab's cycle runs the same passes under the
// lock and load it is set to, and records them.
#pragma once

#include <cstdint>

#include "platform/event.h"
#include "shared/shared_data.h"
#include "workers/reader_data.h"

namespace rwdemo {

class TWorkerCycle {
 public:
  TWorkerCycle() = default;
  TWorkerCycle(const TWorkerCycle&) = delete;
  TWorkerCycle& operator=(const TWorkerCycle&) = delete;
  TWorkerCycle(TWorkerCycle&&) = delete;
  TWorkerCycle& operator=(TWorkerCycle&&) = delete;

  // Reader AIndex's idle before a pass: true when it is to make a pass now,
  // false when it should come round again without one. Returns within a
  // bounded time, so a stop request is seen.
  virtual bool ReaderIdle(std::int32_t AIndex) = 0;
  // One reader's pass: samples from AStore into AData, under AData's section.
  virtual void ReaderPass(TSharedData& AStore, TReaderData& AData) = 0;
  // Reader AIndex's last call, made as its body ends: a join that returns
  // has seen it.
  virtual void ReaderEnd(std::int32_t /*AIndex*/) {}

  // Writer AIndex's idle: true when it is to fill now. AWakeUp is the
  // writer's own event, signalled by a wake-up and by a stop request; a cycle
  // that fills on a clock as well returns within a bounded time.
  virtual bool WriterIdle(std::int32_t AIndex, TEvent& AWakeUp) = 0;
  // One fill of AStore by writer AIndex.
  virtual void WriterPass(std::int32_t AIndex, TSharedData& AStore) = 0;
  // Writer AIndex's last call, made as its body ends.
  virtual void WriterEnd(std::int32_t /*AIndex*/) {}

 protected:
  ~TWorkerCycle() = default;
};

}  // namespace rwdemo
