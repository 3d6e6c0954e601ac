// TLabWorkerFactory: the program's store and workers, with the lab as every
// worker's cycle.
#pragma once

#include <cstdint>
#include <memory>

#include "experiment/lab.h"
#include "workers/worker_factory.h"

namespace rwdemo {

class TLabWorkerFactory final : public TWorkerFactory {
 public:
  // ALab must outlive every worker made here.
  explicit TLabWorkerFactory(TLab& ALab) : FLab(ALab) {}

  [[nodiscard]] std::unique_ptr<TReaderThread> MakeReader(TSharedDataOwner& AOwner,
                                                          std::int32_t AIndex) const override {
    TWorkerSeams seams;
    seams.Cycle = &FLab;
    return std::make_unique<TReaderThread>(AOwner, AIndex, std::move(seams));
  }
  [[nodiscard]] std::unique_ptr<TWriterThread> MakeWriter(TSharedDataOwner& AOwner) const override {
    TWorkerSeams seams;
    seams.Cycle = &FLab;
    return std::make_unique<TWriterThread>(AOwner, std::move(seams));
  }

 private:
  TLab& FLab;
};

}  // namespace rwdemo
