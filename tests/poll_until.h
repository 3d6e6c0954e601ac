// PollUntil: waits for a state that the code under test must reach.
#pragma once

#include <chrono>
#include <thread>

namespace rwdemo::test {

// Polls APredicate until it holds. Used only to wait for a state that the
// code under test must reach (a thread blocked in the lock, a stop
// requested); a test that never gets there hangs and ctest's timeout fails
// it. Between polls it lets its core go for a moment, so that on a loaded
// machine the poll does not take the time of the very thread it waits for.
// The pause orders nothing: only the predicate does.
template <class TPredicate>
void PollUntil(TPredicate APredicate) {
  while (!APredicate()) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

}  // namespace rwdemo::test
