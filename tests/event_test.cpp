#include "platform/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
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

// A one-shot event owned by its waiter, which frees it as soon as its wait
// returns. The signalling thread must be done with the event by then: under
// AddressSanitizer, a SetEvent that still touches the event after the waiter
// could see the signal fails this test as a use after free.
TEST(EventTest, TheWaiterMayFreeTheEventOnceItsWaitReturns) {
  constexpr int kRounds = 20000;
  std::atomic<TEvent*> handedOver{nullptr};
  std::thread signaller([&] {
    for (int round = 0; round < kRounds; ++round) {
      TEvent* event = nullptr;
      while ((event = handedOver.exchange(nullptr, std::memory_order_acquire)) == nullptr) {
        std::this_thread::yield();
      }
      event->SetEvent();
    }
  });
  for (int round = 0; round < kRounds; ++round) {
    auto event = std::make_unique<TEvent>();
    handedOver.store(event.get(), std::memory_order_release);
    event->WaitFor();
    event.reset();
  }
  signaller.join();
}

}  // namespace
}  // namespace rwdemo
