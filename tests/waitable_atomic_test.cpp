#include "platform/waitable_atomic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace rwdemo {
namespace {

// Two threads hand a turn back and forth through one word, each waiting for
// the other's move: a wait that can miss a wake-up hangs here, and ctest's
// time-out turns the hang into a failure. The toolchain's wait under Wine
// hangs in about half the runs. More turns would catch it more often, but
// on a machine whose cores are all busy every turn waits for a time slice
// (about 0.75 ms), and the game must end well inside the time-out there.
template <typename TAtomic, typename T>
void PlayPingPong() {
  constexpr T kTurns = 20000;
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

// Round after round, every waiter reports in and then waits for the next
// round's number; the main thread opens each round with one notify_all once
// all have reported. A notify_all that woke fewer than all sleepers would
// leave one asleep, and the main thread then waits for its report for ever.
TEST(WaitableAtomicTest, NotifyAllWakesEveryWaiter) {
  constexpr std::uint32_t kWaiters = 8;
  constexpr std::uint32_t kRounds = 300;
  TWaitableAtomic<std::uint32_t> round(0);
  TWaitableAtomic<std::uint32_t> reports(0);
  std::vector<std::thread> waiters;
  waiters.reserve(kWaiters);
  for (std::uint32_t i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&round, &reports] {
      for (std::uint32_t seen = 0; seen < kRounds;) {
        reports.fetch_add(1, std::memory_order_release);
        reports.notify_all();
        round.wait(seen, std::memory_order_acquire);
        seen = round.load(std::memory_order_acquire);
      }
    });
  }
  for (std::uint32_t next = 1; next <= kRounds; ++next) {
    for (std::uint32_t got = reports.load(std::memory_order_acquire); got < next * kWaiters;
         got = reports.load(std::memory_order_acquire)) {
      reports.wait(got, std::memory_order_acquire);
    }
    round.store(next, std::memory_order_release);
    round.notify_all();
  }
  for (auto& waiter : waiters) {
    waiter.join();
  }
  EXPECT_EQ(reports.load(), kRounds * kWaiters);
}

TEST(WaitableAtomicTest, WaitOnAChangedValueReturnsAtOnce) {
  TWaitableAtomic<std::uint64_t> word(7);
  word.wait(6, std::memory_order_acquire);
  EXPECT_EQ(word.load(), 7U);
}

}  // namespace
}  // namespace rwdemo
