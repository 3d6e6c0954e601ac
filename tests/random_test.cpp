#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace rwdemo {
namespace {

struct TRange {
  std::int32_t From;
  std::int32_t To;
};

// Names the case in ctest's output: "[-1000,1000)".
void PrintTo(const TRange& ARange, std::ostream* AOut) {
  *AOut << '[' << ARange.From << ',' << ARange.To << ')';
}

class RandomRangeTest : public testing::TestWithParam<TRange> {};

TEST_P(RandomRangeTest, StaysInRangeAndReachesBothEnds) {
  const auto [from, to] = GetParam();
  const std::int64_t width = std::int64_t{to} - from;
  bool sawLowest = false;
  bool sawHighest = false;
  // Enough draws that missing an end of a range up to 2000 wide is
  // astronomically unlikely ((1 - 1/2000)^200000 ~ e^-100).
  for (int i = 0; i < 200000; ++i) {
    const std::int32_t r = RandomRange(from, to);
    ASSERT_GE(r, from);
    ASSERT_LT(r, to);
    sawLowest = sawLowest || r == from;
    sawHighest = sawHighest || r == to - 1;
  }
  if (width <= 2000) {
    EXPECT_TRUE(sawLowest);
    EXPECT_TRUE(sawHighest);
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomRangeTest,
                         testing::Values(TRange{0, 1}, TRange{0, 2}, TRange{-1000, 1000},
                                         TRange{0, 10000},
                                         TRange{std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max()}));

TEST(RandomTest, DrawsAreUniform) {
  // Chi-square over 10 cells; 9 degrees of freedom, 40 is far past p = 1e-5.
  constexpr int kCells = 10;
  constexpr int kDraws = 100000;
  std::array<int, kCells> counts{};
  for (int i = 0; i < kDraws; ++i) {
    ++counts[static_cast<std::size_t>(RandomRange(0, kCells))];
  }
  const double expected = double{kDraws} / kCells;
  double chiSquare = 0.0;
  for (const int count : counts) {
    chiSquare += (count - expected) * (count - expected) / expected;
  }
  EXPECT_LT(chiSquare, 40.0);
}

TEST(RandomTest, EmptyOrReversedRangeIsRefused) {
  EXPECT_THROW(RandomRange(5, 5), std::invalid_argument);
  EXPECT_THROW(RandomRange(1000, -1000), std::invalid_argument);
}

TEST(RandomTest, ThreadsDrawDifferentStreams) {
  constexpr int kThreads = 11;
  std::vector<std::vector<std::int32_t>> streams(kThreads);
  std::vector<std::thread> threads;
  threads.reserve(streams.size());
  for (auto& stream : streams) {
    threads.emplace_back([&stream] {
      for (int i = 0; i < 16; ++i) {
        stream.push_back(RandomRange(0, std::numeric_limits<std::int32_t>::max()));
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  std::map<std::vector<std::int32_t>, int> distinct;
  for (const auto& stream : streams) {
    ++distinct[stream];
  }
  EXPECT_EQ(distinct.size(), streams.size());
}

// A run of draws works on a copy of the thread's generator; if the copy were
// not put back, the next draw would start again where the run started.
TEST(RandomTest, DrawsAfterARunOfDrawsGoOnFromIt) {
  constexpr std::int32_t kWide = std::numeric_limits<std::int32_t>::max();
  std::array<std::int32_t, 4> inRun{};
  {
    TRandomDraws draws;
    for (std::int32_t& value : inRun) {
      value = draws.Range(0, kWide);
    }
  }
  // Equal by chance once in 2^31 runs.
  EXPECT_NE(RandomRange(0, kWide), inRun[0]);
}

TEST(RandomTest, SeedIsTakenOnce) {
  Randomize();
  const std::uint64_t seed = RandomSeed();
  Randomize();
  EXPECT_EQ(RandomSeed(), seed);
}

}  // namespace
}  // namespace rwdemo
