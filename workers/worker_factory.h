// TWorkerFactory: makes the workers of a TWorkerSystem, each running one
// cycle.
//
// The program's window uses Default(), whose workers run the program's
// cycle, with one writer; the lab's factory gives them the lab's cycle, and
// as many writers as the lab may run. Each Make returns
// with its thread running, or throws std::system_error when the system
// cannot start it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "workers/program_cycle.h"
#include "workers/reader_thread.h"
#include "workers/shared_data_owner.h"
#include "workers/worker_constants.h"
#include "workers/worker_cycle.h"
#include "workers/writer_thread.h"

namespace rwdemo {

class TWorkerFactory {
 public:
  // ACycle must outlive every worker made here. AWriters: 1 to kMaxWriters.
  explicit TWorkerFactory(TWorkerCycle& ACycle = ProgramCycle(),
                          std::int32_t AWriters = kWriterCount)
      : FCycle(ACycle), FWriters(std::clamp(AWriters, 1, kMaxWriters)) {}
  TWorkerFactory(const TWorkerFactory&) = delete;
  TWorkerFactory& operator=(const TWorkerFactory&) = delete;
  TWorkerFactory(TWorkerFactory&&) = delete;
  TWorkerFactory& operator=(TWorkerFactory&&) = delete;
  ~TWorkerFactory() = default;

  // The program's factory.
  [[nodiscard]] static const TWorkerFactory& Default();

  [[nodiscard]] std::unique_ptr<TReaderThread> MakeReader(TSharedDataOwner& AOwner,
                                                          std::int32_t AIndex) const {
    return std::make_unique<TReaderThread>(AOwner, AIndex, FCycle);
  }
  [[nodiscard]] std::unique_ptr<TWriterThread> MakeWriter(TSharedDataOwner& AOwner,
                                                          std::int32_t AIndex) const {
    return std::make_unique<TWriterThread>(AOwner, FCycle, AIndex);
  }
  // How many writers a system made here runs.
  [[nodiscard]] std::int32_t Writers() const noexcept { return FWriters; }

 private:
  TWorkerCycle& FCycle;
  std::int32_t FWriters;
};

}  // namespace rwdemo
