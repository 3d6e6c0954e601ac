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

}  // namespace
}  // namespace rwdemo
