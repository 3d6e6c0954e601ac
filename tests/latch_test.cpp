#include "platform/latch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace rwdemo {
namespace {

// No thread may pass before the last one has arrived: each checks, once
// through, that every other thread had already counted itself in.
TEST(LatchTest, NoThreadPassesBeforeAllHaveArrived) {
  constexpr std::uint32_t kThreads = 6;
  TLatch latch(kThreads);
  std::atomic<std::uint32_t> arrived{0};
  std::atomic<std::uint32_t> passedEarly{0};
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (std::uint32_t i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      arrived.fetch_add(1, std::memory_order_relaxed);
      latch.ArriveAndWait();
      if (arrived.load(std::memory_order_relaxed) != kThreads) {
        passedEarly.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(passedEarly.load(), 0U);
}

TEST(LatchTest, AWaitOnAnOpenLatchReturnsAtOnce) {
  TLatch latch(1);
  latch.CountDown();
  latch.Wait();
  latch.Wait();
}

// A waiter that sleeps before the count reaches zero is woken by the last
// count-down, from another thread.
TEST(LatchTest, TheLastCountDownWakesAWaiter) {
  TLatch latch(2);
  std::thread counter([&latch] {
    latch.CountDown();
    latch.CountDown();
  });
  latch.Wait();
  counter.join();
}

}  // namespace
}  // namespace rwdemo
