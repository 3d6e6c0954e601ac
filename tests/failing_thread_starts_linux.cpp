// Linux: the test programs are linked with --wrap=pthread_create, so that the
// program's own calls (the platform layer's, linked in statically) reach the
// wrapper below; the toolkit's and the sanitizers' threads are not touched.
// While a TFailingThreadStarts lives, it refuses (once the starts it lets
// through are spent) as the system does when it is short of memory or threads.
#include <pthread.h>

#include <atomic>
#include <cerrno>

#include "tests/failing_thread_starts.h"

// The names are the linker's: --wrap=pthread_create binds them.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
int __real_pthread_create(pthread_t* AThread, const pthread_attr_t* AAttributes,
                          void* (*ABody)(void*), void* AArgument);
int __wrap_pthread_create(pthread_t* AThread, const pthread_attr_t* AAttributes,
                          void* (*ABody)(void*), void* AArgument);
}

namespace rwdemo::test {

namespace {

std::atomic<int> gFailingScopes{0};
// Starts still let through while a scope lives; below zero once spent.
std::atomic<int> gStartsLetThrough{0};

}  // namespace

bool ThreadStartsCanBeMadeToFail() { return true; }

TFailingThreadStarts::TFailingThreadStarts(int AStartsLetThrough) {
  gStartsLetThrough.store(AStartsLetThrough);
  gFailingScopes.fetch_add(1);
}

TFailingThreadStarts::~TFailingThreadStarts() { gFailingScopes.fetch_sub(1); }

}  // namespace rwdemo::test

int __wrap_pthread_create(pthread_t* AThread, const pthread_attr_t* AAttributes,
                          void* (*ABody)(void*), void* AArgument) {
  if (rwdemo::test::gFailingScopes.load() > 0 &&
      rwdemo::test::gStartsLetThrough.fetch_sub(1) <= 0) {
    return EAGAIN;
  }
  return __real_pthread_create(AThread, AAttributes, ABody, AArgument);
}
// NOLINTEND(bugprone-reserved-identifier)
