#include "workers/worker_factory.h"

namespace rwdemo {

const TWorkerFactory& TWorkerFactory::Default() {
  static const TWorkerFactory factory;
  return factory;
}

std::unique_ptr<TSharedData> TWorkerFactory::MakeStore() const {
  return std::make_unique<TSharedData>();
}

std::unique_ptr<TReaderThread> TWorkerFactory::MakeReader(TSharedDataOwner& AOwner,
                                                          std::int32_t AIndex) const {
  return std::make_unique<TReaderThread>(AOwner, AIndex);
}

std::unique_ptr<TWriterThread> TWorkerFactory::MakeWriter(TSharedDataOwner& AOwner) const {
  return std::make_unique<TWriterThread>(AOwner);
}

}  // namespace rwdemo
