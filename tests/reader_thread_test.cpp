/*
 * Runs real reader threads against a store that each test owns, and checks what their passes
 * sample, when they pause and how they stop. The cycle handed to a reader is the test's handle on
 * it: it counts passes, and its hooks can hold the thread in its pause or look at the samples
 * after a pass. Whatever a hook captures is declared before the reader, so it outlives the thread
 * that uses it.
 */
#include "workers/reader_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/event.h"
#include "platform/latch.h"
#include "tests/test_support.h"
#include "tests/thread_name_reader.h"
#include "tests/watched_cycle.h"

namespace rwdemo {
namespace {

using test::Snapshot;
using test::TTestOwner;
using test::TWatchedCycle;

TEST(ReaderThreadTest, SamplesOnlyValuesOfTheStore) {
  TTestOwner owner;
  {
    // The token ends with this block, before the reader starts; a writer still inside would keep
    // the first pass from happening.
    TWriteToken token(owner.Store());
    for (std::int32_t i = 0; i < token.GetCount(); ++i) {
      token.SetValue(i, 20000.0 + i);  // every value tells its index
    }
  }
  TWatchedCycle cycle;
  TReaderThread reader(owner, 0, cycle);
  cycle.Passes(0).AwaitCount(1);
  const auto samples = Snapshot(reader);
  for (const double sample : samples) {
    EXPECT_GE(sample, 20000.0);
    EXPECT_LE(sample, 29999.0);
    // The cast drops any fraction, so a sample such as 20017.5, which no index was given, would
    // come back as 20017.0 and fail.
    EXPECT_EQ(sample, static_cast<double>(static_cast<std::int32_t>(sample)));
  }
  // 100 draws from 10000 indices are not all the same.
  EXPECT_GT(std::count_if(samples.begin(), samples.end(),
                          [&](double AValue) { return AValue != samples[0]; }),
            0);
}

TEST(ReaderThreadTest, BufferIsZeroUntilTheFirstPass) {
  TTestOwner owner;
  {
    TWriteToken token(owner.Store());
    token.SetValue(0, 1.0);
  }
  TEvent release;
  TLatch paused(1);
  TWatchedCycle cycle;
  // Runs on the reader's thread: the latch tells the test that the pause is reached, and the event
  // then holds the reader there, so no pass can come before the snapshot.
  cycle.BeforeIdle = [&](std::int32_t) {
    paused.CountDown();
    release.WaitFor();
  };
  TReaderThread reader(owner, 3, cycle);
  paused.Wait();
  for (const double sample : Snapshot(reader)) {
    EXPECT_EQ(sample, 0.0);
  }
  // The stop is requested while the reader is still held, so it is already set when the pause
  // ends. Without the event, WaitFor would not return.
  reader.Terminate();
  release.SetEvent();
  reader.WaitFor();
}

TEST(ReaderThreadTest, StopDuringThePauseStillMakesOneMorePass) {
  TTestOwner owner;
  std::atomic<int> pauses{0};
  TEvent release;
  TLatch paused(1);
  TWatchedCycle cycle;
  cycle.BeforeIdle = [&](std::int32_t) {
    // Only the first pause blocks. A second one would just raise the count, which the last check
    // reports.
    if (++pauses == 1) {
      paused.CountDown();
      release.WaitFor();  // the stop comes while the reader is in its pause
    }
  };
  TReaderThread reader(owner, 0, cycle);
  paused.Wait();
  reader.Terminate();
  release.SetEvent();
  reader.WaitFor();
  EXPECT_EQ(cycle.Passes(0).Get(), 1U);
  EXPECT_EQ(pauses, 1);
}

TEST(ReaderThreadTest, ThreadsAreNamedAfterTheirIndex) {
  TTestOwner owner;
  TWatchedCycle cycle;
  std::vector<std::unique_ptr<TReaderThread>> readers;
  readers.reserve(10);
  for (std::int32_t i = 0; i < 10; ++i) {
    readers.push_back(std::make_unique<TReaderThread>(owner, i, cycle));
  }
  for (std::int32_t i = 0; i < 10; ++i) {
    // The name is set before the first pass.
    cycle.Passes(i).AwaitCount(1);
    EXPECT_EQ(test::ReadThreadName(readers[static_cast<std::size_t>(i)]->ThreadID()),
              "Reader#" + std::to_string(i));
  }
}

TEST(ReaderThreadTest, NoPassMixesTwoFills) {
  TTestOwner owner;
  constexpr int kReaders = 10;
  constexpr int kFills = 300;
  std::atomic<long> mixedPasses{0};
  TWatchedCycle cycle;
  cycle.NoPause = true;
  cycle.AfterPass = [&](std::int32_t, std::span<const double> ASamples) {
    // A fill gives every index the same number, so one sample that differs from the first proves
    // that the pass saw two fills.
    if (std::any_of(ASamples.begin(), ASamples.end(),
                    [&](double AValue) { return AValue != ASamples[0]; })) {
      ++mixedPasses;
    }
  };
  std::vector<std::unique_ptr<TReaderThread>> readers;
  readers.reserve(kReaders);
  for (int i = 0; i < kReaders; ++i) {
    readers.push_back(std::make_unique<TReaderThread>(owner, i, cycle));
  }
  // This test's writer stamps every value of a fill with the fill's number.
  for (int fill = 1; fill <= kFills; ++fill) {
    TWriteToken token(owner.Store());
    for (std::int32_t i = 0; i < token.GetCount(); ++i) {
      token.SetValue(i, fill);
    }
  }
  // Zero mixed passes would also hold if no reader had ever run, so the passes are summed too,
  // each count read after its thread has ended.
  std::uint64_t passes = 0;
  for (auto& reader : readers) {
    reader->Terminate();
    reader->WaitFor();
    passes += cycle.Passes(reader->GetIndex()).Get();
  }
  EXPECT_EQ(mixedPasses, 0);
  EXPECT_GT(passes, 0U);
}

}  // namespace
}  // namespace rwdemo
