#include "platform/spsc_ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace rwdemo {
namespace {

TEST(SpscRingTest, GivesItemsBackInOrderAndDropsWhatDoesNotFit) {
  TSpscRing<std::int32_t, 4> ring;
  for (std::int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(ring.Push(i), i < 4) << "item " << i;
  }
  EXPECT_EQ(ring.Dropped(), 2U);
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ring.Pop(), i);
  }
  EXPECT_EQ(ring.Pop(), std::nullopt);
  // The freed slots are used again, in order.
  EXPECT_TRUE(ring.Push(7));
  EXPECT_EQ(ring.Pop(), 7);
}

// One producer, one consumer at full speed: every item arrives once, in
// order, or is counted as dropped. ThreadSanitizer checks the hand-over.
TEST(SpscRingTest, EveryItemArrivesInOrderOrIsCountedAcrossThreads) {
  constexpr std::int64_t kItems = 200000;
  TSpscRing<std::int64_t, 64> ring;
  std::thread producer([&ring] {
    for (std::int64_t i = 0; i < kItems; ++i) {
      ring.Push(i);
    }
  });
  std::int64_t received = 0;
  std::int64_t last = -1;
  bool ordered = true;
  const auto take = [&] {
    while (const auto item = ring.Pop()) {
      ordered = ordered && *item > last;
      last = *item;
      ++received;
    }
  };
  while (received + static_cast<std::int64_t>(ring.Dropped()) < kItems) {
    take();
  }
  producer.join();
  take();
  EXPECT_TRUE(ordered);
  EXPECT_EQ(received + static_cast<std::int64_t>(ring.Dropped()), kItems);
}

}  // namespace
}  // namespace rwdemo
