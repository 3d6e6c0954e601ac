/*
 * Builds one process-wide factory on first use, from the constructor's defaults.
 */
#include "workers/worker_factory.h"

namespace rwdemo {

const TWorkerFactory& TWorkerFactory::Default() {
  static const TWorkerFactory factory;
  return factory;
}

}  // namespace rwdemo
