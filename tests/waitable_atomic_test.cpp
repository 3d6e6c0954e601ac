#include "platform/waitable_atomic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace rwdemo {
namespace {

// Two threads hand a turn back and forth through one word, each waiting for
// the other's move: a wait that can miss a wake-up hangs here within a few
// thousand turns, and ctest's time-out turns the hang into a failure.
template <typename TAtomic, typename T>
void PlayPingPong() {
  constexpr T kTurns = 100000;
  TAtomic turn(T{0});
  std::thread pong([&turn] {
    for (T next = 1; next < kTurns; next += 2) {
      for (T seen = turn.load(std::memory_order_acquire); seen != next;
           seen = turn.load(std::memory_order_acquire)) {
        turn.wait(seen, std::memory_order_acquire);
      }
      turn.store(next + 1, std::memory_order_release);
      turn.notify_one();
    }
  });
  for (T next = 0; next < kTurns; next += 2) {
    for (T seen = turn.load(std::memory_order_acquire); seen != next;
         seen = turn.load(std::memory_order_acquire)) {
      turn.wait(seen, std::memory_order_acquire);
    }
    turn.store(next + 1, std::memory_order_release);
    turn.notify_one();
  }
  pong.join();
  EXPECT_EQ(turn.load(), kTurns);
}

TEST(WaitableAtomicTest, PingPongOn32BitsNeverMissesAWakeUp) {
  PlayPingPong<TWaitableAtomic<std::uint32_t>, std::uint32_t>();
}

TEST(WaitableAtomicTest, PingPongOn64BitsNeverMissesAWakeUp) {
  PlayPingPong<TWaitableAtomic<std::uint64_t>, std::uint64_t>();
}

// The same game on the toolchain's own wait: it hangs under mingw-w64's
// libstdc++, which is why the program has its own. Run it by hand with
// --gtest_also_run_disabled_tests to see that the test above can fail.
TEST(WaitableAtomicTest, DISABLED_PingPongOnTheToolchainsWait) {
  PlayPingPong<std::atomic<std::uint32_t>, std::uint32_t>();
}

TEST(WaitableAtomicTest, NotifyAllWakesEveryWaiter) {
  constexpr int kWaiters = 8;
  TWaitableAtomic<std::uint32_t> gate(0);
  std::vector<std::thread> waiters;
  waiters.reserve(kWaiters);
  for (int i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&gate] { gate.wait(0, std::memory_order_acquire); });
  }
  gate.store(1, std::memory_order_release);
  gate.notify_all();
  for (auto& waiter : waiters) {
    waiter.join();  // a waiter left asleep hangs here
  }
  EXPECT_EQ(gate.load(), 1U);
}

TEST(WaitableAtomicTest, WaitOnAChangedValueReturnsAtOnce) {
  TWaitableAtomic<std::uint64_t> word(7);
  word.wait(6, std::memory_order_acquire);
  EXPECT_EQ(word.load(), 7U);
}

}  // namespace
}  // namespace rwdemo
