#include <pthread.h>

#include <cstddef>
#include <stdexcept>

#include "tests/failing_thread_starts.h"

namespace rwdemo::test {

namespace {

constexpr std::size_t kImpossibleStack = std::size_t{1} << 50;  // 1 PiB

}  // namespace

// The default attributes from before, put back at the end.
struct TFailingThreadStarts::TSaved {
  pthread_attr_t Attributes{};
};

bool ThreadStartsCanBeMadeToFail() { return true; }

TFailingThreadStarts::TFailingThreadStarts() : FSaved(std::make_unique<TSaved>()) {
  if (pthread_getattr_default_np(&FSaved->Attributes) != 0) {
    throw std::runtime_error("cannot read the default thread attributes");
  }
  pthread_attr_t huge;
  pthread_attr_init(&huge);
  pthread_attr_setstacksize(&huge, kImpossibleStack);
  const int error = pthread_setattr_default_np(&huge);
  pthread_attr_destroy(&huge);
  if (error != 0) {
    pthread_attr_destroy(&FSaved->Attributes);
    throw std::runtime_error("cannot set the default thread attributes");
  }
}

TFailingThreadStarts::~TFailingThreadStarts() {
  pthread_setattr_default_np(&FSaved->Attributes);
  pthread_attr_destroy(&FSaved->Attributes);
}

}  // namespace rwdemo::test
