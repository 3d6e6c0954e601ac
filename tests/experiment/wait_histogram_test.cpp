// The waits' histogram: every wait counted, each percentile within the
// precision its header promises, and no count lost to threads adding at once.
#include "experiment/wait_histogram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "platform/latch.h"

namespace rwdemo {
namespace {

// Every wait from 0 to 2^62 ns and beyond, in steps of about 1 %, and each
// bucket's edges: a percentile of a single wait is never below it and at
// most 1/64 above it, and exact below 128 ns.
TEST(WaitHistogramTest, APercentileIsNeverLowAndAtMostOneSixtyFourthHigh) {
  std::vector<std::int64_t> waits;
  for (std::int64_t wait = 0; wait < 300; ++wait) {
    waits.push_back(wait);
  }
  for (double wait = 300; wait < 4.6e18; wait *= 1.01) {
    const auto whole = static_cast<std::int64_t>(wait);
    waits.insert(waits.end(), {whole - 1, whole, whole + 1});
  }
  waits.push_back(std::numeric_limits<std::int64_t>::max());
  for (const std::int64_t wait : waits) {
    TWaitCounts counts;
    counts.Add(wait);
    const std::int64_t read = counts.Percentile(50);
    ASSERT_GE(read, wait);
    if (wait < 128) {
      ASSERT_EQ(read, wait);
    } else {
      ASSERT_LE(read - wait, wait / 64) << wait;
    }
  }
}

TEST(WaitHistogramTest, PercentilesRankTheWaitsSinceAnEarlierCopy) {
  TWaitHistogram histogram;
  histogram.Add(5'000'000'000);  // before: not counted
  const TWaitCounts before = histogram.Counts();
  // 1 to 100 ms, in a shuffled order.
  for (std::int64_t ms = 1; ms <= 100; ++ms) {
    histogram.Add(((ms * 37) % 100 + 1) * 1'000'000);
  }
  const TWaitCounts since = histogram.Counts().Since(before);
  EXPECT_EQ(since.Total(), 100U);
  const auto within = [](std::int64_t ARead, std::int64_t AWait) {
    return ARead >= AWait && ARead - AWait <= AWait / 64;
  };
  EXPECT_PRED2(within, since.Percentile(50), 50'000'000);
  EXPECT_PRED2(within, since.Percentile(99), 99'000'000);
  EXPECT_PRED2(within, since.Percentile(100), 100'000'000);
  EXPECT_EQ(TWaitCounts{}.Percentile(50), 0);
  EXPECT_EQ(histogram.TakeLongest(), 5'000'000'000);
  EXPECT_EQ(histogram.TakeLongest(), 0);
}

// Four threads add at once, released together, into the same few buckets:
// every wait is counted, and the longest is the longest of all.
TEST(WaitHistogramTest, ThreadsAddingAtOnceLoseNoWait) {
  constexpr std::int32_t kThreads = 4;
  constexpr std::int64_t kWaitsEach = 20'000;
  TWaitHistogram histogram;
  TLatch start(kThreads);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (std::int32_t thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      start.ArriveAndWait();
      for (std::int64_t wait = 0; wait < kWaitsEach; ++wait) {
        histogram.Add(wait % 8 * 1000 + (wait == kWaitsEach - 1 ? thread : 0));
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(histogram.Counts().Total(), static_cast<std::uint64_t>(kThreads * kWaitsEach));
  EXPECT_EQ(histogram.TakeLongest(), (kWaitsEach - 1) % 8 * 1000 + kThreads - 1);
}

}  // namespace
}  // namespace rwdemo
