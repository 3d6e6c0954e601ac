// TWorkerFactory: makes the workers of a TWorkerSystem, each running one
// cycle.
//
// The program's window uses Default(), whose workers run the program's
// cycle; the lab's factory gives them the lab's cycle. Each Make returns
// with its thread running, or throws std::system_error when the system
// cannot start it.
#pragma once

#include <cstdint>
#include <memory>

#include "workers/program_cycle.h"
#include "workers/reader_thread.h"
#include "workers/shared_data_owner.h"
#include "workers/worker_cycle.h"
#include "workers/writer_thread.h"

namespace rwdemo {

class TWorkerFactory {
 public:
  // ACycle must outlive every worker made here.
  explicit TWorkerFactory(TWorkerCycle& ACycle = ProgramCycle()) : FCycle(ACycle) {}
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
  [[nodiscard]] std::unique_ptr<TWriterThread> MakeWriter(TSharedDataOwner& AOwner) const {
    return std::make_unique<TWriterThread>(AOwner, FCycle);
  }

 private:
  TWorkerCycle& FCycle;
};

}  // namespace rwdemo
