// TWorkerFactory: makes the store and the workers of a TWorkerSystem.
//
// The program uses Default(), which makes them exactly as they run. A test
// derives its own to pace or watch the workers (their seams), to use a store
// it can inspect, or to make a start fail; the program never sees it.
#pragma once

#include <cstdint>
#include <memory>

#include "shared/shared_data.h"
#include "workers/reader_thread.h"
#include "workers/shared_data_owner.h"
#include "workers/writer_thread.h"

namespace rwdemo {

class TWorkerFactory {
 public:
  TWorkerFactory() = default;
  TWorkerFactory(const TWorkerFactory&) = delete;
  TWorkerFactory& operator=(const TWorkerFactory&) = delete;
  TWorkerFactory(TWorkerFactory&&) = delete;
  TWorkerFactory& operator=(TWorkerFactory&&) = delete;
  virtual ~TWorkerFactory() = default;

  // The program's factory.
  [[nodiscard]] static const TWorkerFactory& Default();

  [[nodiscard]] virtual std::unique_ptr<TSharedData> MakeStore() const;
  // Each returns with its thread running; throws std::system_error when the
  // system cannot start it.
  [[nodiscard]] virtual std::unique_ptr<TReaderThread> MakeReader(TSharedDataOwner& AOwner,
                                                                  std::int32_t AIndex) const;
  [[nodiscard]] virtual std::unique_ptr<TWriterThread> MakeWriter(TSharedDataOwner& AOwner) const;
};

}  // namespace rwdemo
