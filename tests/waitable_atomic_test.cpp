#include "platform/waitable_atomic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace rwdemo {
namespace {

// Two threads hand a turn back and forth through one word, each waiting for
// the other's move: a wait that can miss a wake-up hangs here in most runs,
// and ctest's time-out turns the hang into a failure.
template <typename TAtomic, typename T>
void PlayPingPong() {
  constexpr T kTurns = 100000;
  TAtomic turn(T{0});
  // A player waits until the count reaches its turn, then hands the next
  // one to the other player; one player takes the even turns, one the odd.
  const auto play = [&turn](T AFirst) {
    for (T mine = AFirst; mine < kTurns; mine += 2) {
      for (T seen = turn.load(std::memory_order_acquire); seen != mine;
           seen = turn.load(std::memory_order_acquire)) {
        turn.wait(seen, std::memory_order_acquire);
      }
      turn.store(mine + 1, std::memory_order_release);
      turn.notify_one();
    }
  };
  std::thread pong(play, T{1});
  play(T{0});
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
