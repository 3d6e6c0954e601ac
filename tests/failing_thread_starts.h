// Makes the system refuse new threads for the life of one object, the way it
// refuses them when it runs short: every default thread asks for a stack
// larger than any address space, pthread_create fails with EAGAIN, and
// std::thread throws the std::system_error a real failed start throws.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <stdexcept>

namespace rwdemo::test {

class TFailingThreadStarts {
 public:
  TFailingThreadStarts() {
    if (pthread_getattr_default_np(&FSaved) != 0) {
      throw std::runtime_error("cannot read the default thread attributes");
    }
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, kImpossibleStack);
    const int error = pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
    if (error != 0) {
      pthread_attr_destroy(&FSaved);
      throw std::runtime_error("cannot set the default thread attributes");
    }
  }
  TFailingThreadStarts(const TFailingThreadStarts&) = delete;
  TFailingThreadStarts& operator=(const TFailingThreadStarts&) = delete;
  TFailingThreadStarts(TFailingThreadStarts&&) = delete;
  TFailingThreadStarts& operator=(TFailingThreadStarts&&) = delete;
  ~TFailingThreadStarts() {
    pthread_setattr_default_np(&FSaved);
    pthread_attr_destroy(&FSaved);
  }

 private:
  static constexpr std::size_t kImpossibleStack = std::size_t{1} << 50;  // 1 PiB
  pthread_attr_t FSaved{};
};

}  // namespace rwdemo::test
