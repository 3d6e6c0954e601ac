// TWorkerCycle: another way for the workers to spend their cycles, for a
// program that watches the lock at work (the lab) and turns its load up.
//
// The program itself passes none: its readers pause 10 ms and sample, its
// writer waits for a wake-up and fills, exactly as written in the threads.
// With a cycle, each worker still runs its own loop and stop, but asks the
// cycle how to idle and lets it make each pass.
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

  // The writer's idle: true when it is to fill now. AWakeUp is the writer's
  // own event, signalled by WakeUp and by a stop request; the cycle may also
  // fill on a clock. Returns within a bounded time.
  virtual bool WriterIdle(TEvent& AWakeUp) = 0;
  // One fill of AStore.
  virtual void WriterPass(TSharedData& AStore) = 0;

 protected:
  ~TWorkerCycle() = default;
};

}  // namespace rwdemo
