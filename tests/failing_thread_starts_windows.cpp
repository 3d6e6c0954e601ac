#include <stdexcept>

#include "tests/failing_thread_starts.h"

namespace rwdemo::test {

bool ThreadStartsCanBeMadeToFail() { return false; }

TFailingThreadStarts::TFailingThreadStarts(int /*AStartsLetThrough*/) {
  throw std::runtime_error("Windows has no default thread attributes to make thread starts fail");
}

TFailingThreadStarts::~TFailingThreadStarts() = default;

}  // namespace rwdemo::test
