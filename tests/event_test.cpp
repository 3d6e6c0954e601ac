#include "platform/event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace rwdemo {
namespace {

using std::chrono::milliseconds;

TEST(EventTest, StartsNotSignalled) {
  TEvent event;
  EXPECT_FALSE(event.WaitFor(milliseconds(0)));
}

TEST(EventTest, HoldsAtMostOnePendingWakeUp) {
  TEvent event;
  for (int i = 0; i < 5; ++i) {
    event.SetEvent();
  }
  EXPECT_TRUE(event.WaitFor(milliseconds(0)));
  EXPECT_FALSE(event.WaitFor(milliseconds(0))) << "five signals must merge into one";
}

TEST(EventTest, WaitConsumesTheSignal) {
  TEvent event;
  event.SetEvent();
  event.WaitFor();
  EXPECT_FALSE(event.WaitFor(milliseconds(0)));
}

TEST(EventTest, SignalWakesAWaitingThreadAndPublishesPriorWrites) {
  TEvent event;
  int payload = 0;
  std::thread waiter([&] {
    event.WaitFor();
    EXPECT_EQ(payload, 42);
  });
  payload = 42;
  event.SetEvent();
  waiter.join();
}

// Two threads hand a turn back and forth through two events. A wake-up lost
// anywhere (a signal sent before the other side waits, a wait that misses
// it) stops the exchange for good, and ctest's timeout fails the test.
TEST(EventTest, PingPongLosesNoWakeUp) {
  constexpr int kRounds = 100000;
  TEvent ping;
  TEvent pong;
  int ponged = 0;
  std::thread partner([&] {
    for (int round = 0; round < kRounds; ++round) {
      ping.WaitFor();
      ++ponged;  // published to the other side by the signal
      pong.SetEvent();
    }
  });
  for (int round = 0; round < kRounds; ++round) {
    ping.SetEvent();
    pong.WaitFor();
    ASSERT_EQ(ponged, round + 1);
  }
  partner.join();
}

}  // namespace
}  // namespace rwdemo
