#include "workers/writer_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

#include "platform/event.h"
#include "platform/latch.h"
#include "tests/test_support.h"
#include "tests/thread_name_reader.h"
#include "tests/watched_cycle.h"

namespace rwdemo {
namespace {

using test::kWriter;
using test::TTestOwner;
using test::TWatchedCycle;

// Holds the writer inside its first pass, with the write token held, until
// the test lets it go.
struct TPassGate {
  TLatch Entered{1};
  TEvent Release;
  std::atomic<int> Passes{0};

  void AddTo(TWatchedCycle& ACycle) {
    ACycle.DuringPass = [this](std::int32_t) {
      if (++Passes == 1) {
        Entered.CountDown();
        Release.WaitFor();
      }
    };
  }
};

// Opens once the writer has come to its wait for the given time. A stop that
// finds the writer waiting gives exactly one more pass; a stop that comes
// between a pass and the wait gives none, so a test that counts passes after
// a stop first waits for this.
class TIdleWatch {
 public:
  explicit TIdleWatch(int AArrival) : FArrival(AArrival) {}

  void AddTo(TWatchedCycle& ACycle) {
    ACycle.BeforeIdle = [this](std::int32_t) {
      if (++FArrivals == FArrival) {
        FReached.CountDown();
      }
    };
  }
  void Wait() { FReached.Wait(); }

 private:
  const int FArrival;
  std::atomic<int> FArrivals{0};
  TLatch FReached{1};
};

TEST(WriterThreadTest, OneWakeUpGivesOneFillOfWholeNumbersInRange) {
  TTestOwner owner;
  TWatchedCycle cycle;
  TIdleWatch idleAfterTenFills(11);
  idleAfterTenFills.AddTo(cycle);
  TWriterThread writer(owner, cycle);
  bool sawLowest = false;
  bool sawHighest = false;
  // Ten fills: each misses an end with probability e^-5, all ten e^-50.
  for (std::uint64_t fill = 1; fill <= 10; ++fill) {
    writer.WakeUp();
    cycle.Passes(kWriter).AwaitCount(fill);
    TReadToken token(owner.Store());
    for (std::int32_t i = 0; i < token.GetCount(); ++i) {
      const double value = token.GetValue(i);
      ASSERT_EQ(value, std::trunc(value)) << "index " << i;
      ASSERT_GE(value, -1000.0);
      ASSERT_LE(value, 999.0);
      sawLowest = sawLowest || value == -1000.0;
      sawHighest = sawHighest || value == 999.0;
    }
  }
  EXPECT_TRUE(sawLowest);
  EXPECT_TRUE(sawHighest);
  idleAfterTenFills.Wait();
  writer.Terminate();
  writer.WaitFor();
  // Ten wake-ups, ten fills, and the one that Terminate's signal gives.
  EXPECT_EQ(cycle.Passes(kWriter).Get(), 11U);
}

// However many wake-ups come during a fill, they merge into one more pass:
// the wake-up is one flag, never a queue that grows.
class WakeUpMergeTest : public testing::TestWithParam<int> {};

TEST_P(WakeUpMergeTest, WakeUpsDuringAFillMergeIntoOneMorePass) {
  TTestOwner owner;
  TWatchedCycle cycle;
  TPassGate gate;
  gate.AddTo(cycle);
  TIdleWatch idleAfterTwoPasses(3);
  idleAfterTwoPasses.AddTo(cycle);
  TWriterThread writer(owner, cycle);
  writer.WakeUp();
  gate.Entered.Wait();
  for (int i = 0; i < GetParam(); ++i) {
    writer.WakeUp();
  }
  gate.Release.SetEvent();
  idleAfterTwoPasses.Wait();
  EXPECT_EQ(cycle.Passes(kWriter).Get(), 2U);
  writer.Terminate();
  writer.WaitFor();
  // Pass 1, the one merged pass, and Terminate's.
  EXPECT_EQ(cycle.Passes(kWriter).Get(), 3U);
}

INSTANTIATE_TEST_SUITE_P(WriterThreadTest, WakeUpMergeTest, testing::Values(5, 100000));

TEST(WriterThreadTest, StoppingAWaitingWriterGivesExactlyOneMorePass) {
  TTestOwner owner;
  TLatch waiting(1);
  TWatchedCycle cycle;
  cycle.BeforeIdle = [&](std::int32_t) { waiting.CountDown(); };
  TWriterThread writer(owner, cycle);
  waiting.Wait();
  writer.Terminate();
  writer.WaitFor();
  EXPECT_EQ(cycle.Passes(kWriter).Get(), 1U);
  // That pass was a whole fill: the store no longer holds only zeros.
  TReadToken token(owner.Store());
  int nonZero = 0;
  for (std::int32_t i = 0; i < token.GetCount(); ++i) {
    nonZero += token.GetValue(i) != 0.0 ? 1 : 0;
  }
  EXPECT_GT(nonZero, 9000);
}

TEST(WriterThreadTest, StoppingDuringAPassGivesNoFurtherPass) {
  TTestOwner owner;
  TWatchedCycle cycle;
  TPassGate gate;
  gate.AddTo(cycle);
  TWriterThread writer(owner, cycle);
  writer.WakeUp();
  gate.Entered.Wait();
  writer.Terminate();
  gate.Release.SetEvent();
  writer.WaitFor();
  EXPECT_EQ(cycle.Passes(kWriter).Get(), 1U);
}

TEST(WriterThreadTest, ThreadIsNamedWriter) {
  TTestOwner owner;
  TWatchedCycle cycle;
  TWriterThread writer(owner, cycle);
  writer.WakeUp();
  cycle.Passes(kWriter).AwaitCount(1);
  EXPECT_EQ(test::ReadThreadName(writer.ThreadID()), "Writer");
}

}  // namespace
}  // namespace rwdemo
