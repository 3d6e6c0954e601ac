// Stress: the real ten readers and the real writer under load, for a bounded
// time (2 s, or RWDEMO_STRESS_SECONDS).
//
// The readers make their passes back to back (no pause), another thread
// wakes the writer without a break, and the test's main thread plays the
// display: it copies one reader's buffer after another under the reader's
// section. The writer stamps every value of its fill with the fill's number
// (while it still holds the write token, after its own random values), so a
// pass, or a copy of a pass, that holds two different values mixed two fills.
// Fails on any mixed pass or copy, on a reader that sees an older fill after
// a newer one, and on a writer that completes no fill for 30 s while the
// readers keep coming (starved: the watchdog stops the test).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "tests/environment.h"
#include "tests/test_support.h"
#include "tests/watchdog.h"
#include "tests/watched_cycle.h"
#include "workers/reader_thread.h"
#include "workers/worker_factory.h"
#include "workers/worker_system.h"
#include "workers/writer_thread.h"

namespace rwdemo {
namespace {

using test::TWatchdog;

using TClock = std::chrono::steady_clock;

constexpr auto kReaders = static_cast<std::size_t>(kReaderCount);
constexpr std::chrono::seconds kStarvedAfter{30};

// The longest of the durations it was given, from any thread.
class TWorst {
 public:
  void Note(TClock::duration AValue) {
    const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(AValue).count();
    std::int64_t worst = FNs.load(std::memory_order_relaxed);
    while (ns > worst && !FNs.compare_exchange_weak(worst, ns, std::memory_order_relaxed)) {
    }
  }
  [[nodiscard]] double Milliseconds() const {
    return static_cast<double>(FNs.load(std::memory_order_relaxed)) / 1e6;
  }

 private:
  std::atomic<std::int64_t> FNs{0};
};

std::chrono::milliseconds StressDuration() {
  const double seconds = test::PositiveFromEnvironment("RWDEMO_STRESS_SECONDS").value_or(2.0);
  return std::chrono::milliseconds(static_cast<std::int64_t>(std::max(seconds, 0.1) * 1000));
}

bool SingleFill(std::span<const double> ASamples) {
  return std::all_of(ASamples.begin(), ASamples.end(),
                     [&](double AValue) { return AValue == ASamples[0]; });
}

// What the workers saw; each reader writes only its own slots.
struct TObservations {
  std::atomic<std::uint64_t> PassesChecked{0};
  std::atomic<std::uint64_t> MixedPasses{0};
  std::atomic<std::uint64_t> OlderFills{0};
  std::array<double, kReaders> LastFill{};
  std::array<TClock::time_point, kReaders> PauseStarted{};
  TWorst ReaderWait;
  TClock::time_point WriterWaitStarted;  // the writer's thread only
  TWorst WriterWait;
};

// The program's workers with stamped fills and no reader pause, watched.
void Observe(test::TWatchedCycle& ACycle, TObservations& AObserved) {
  ACycle.NoPause = true;
  ACycle.StampFills = true;
  ACycle.BeforeIdle = [&AObserved](std::int32_t AWorker) {
    if (AWorker == test::kWriter) {
      AObserved.WriterWaitStarted = TClock::now();
    } else {
      AObserved.PauseStarted[static_cast<std::size_t>(AWorker)] = TClock::now();
    }
  };
  ACycle.AfterPass = [&AObserved](std::int32_t AWorker, std::span<const double> ASamples) {
    if (AWorker == test::kWriter) {
      // From the wait for a wake-up to a finished fill: the event, the lock, the fill.
      AObserved.WriterWait.Note(TClock::now() - AObserved.WriterWaitStarted);
      return;
    }
    const auto slot = static_cast<std::size_t>(AWorker);
    AObserved.ReaderWait.Note(TClock::now() - AObserved.PauseStarted[slot]);
    AObserved.PassesChecked.fetch_add(1, std::memory_order_relaxed);
    if (!SingleFill(ASamples)) {
      AObserved.MixedPasses.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    if (ASamples[0] < AObserved.LastFill[slot]) {
      AObserved.OlderFills.fetch_add(1, std::memory_order_relaxed);
    }
    AObserved.LastFill[slot] = ASamples[0];
  };
}

TEST(StressTest, EveryPassAndEveryDisplayedCopyComesFromOneFill) {
  const std::chrono::milliseconds duration = StressDuration();
  TObservations observed;
  test::TWatchedCycle cycle;
  Observe(cycle, observed);
  const TWorkerFactory factory(cycle);
  TWorkerSystem system(factory);
  system.CreateWorkers();
  TWriterThread& writer = *system.GetWriter();

  std::atomic<bool> stopHammer{false};
  std::uint64_t wakeUps = 0;
  std::thread hammer([&] {
    while (!stopHammer.load(std::memory_order_relaxed)) {
      writer.WakeUp();
      ++wakeUps;
    }
  });

  // The display: one tick per fill, each copying the next reader's buffer.
  std::uint64_t ticks = 0;
  std::uint64_t mixedCopies = 0;
  {
    TWatchdog starved(kStarvedAfter, "the writer completed no fill: starved by the readers");
    const TClock::time_point end = TClock::now() + duration;
    while (TClock::now() < end) {
      const auto shown = static_cast<std::int32_t>(ticks % kReaders);
      mixedCopies += SingleFill(CopySamples(system.GetReaderData(shown))) ? 0 : 1;
      ++ticks;
      const test::TPassCounter& fills = cycle.Passes(test::kWriter);
      fills.AwaitCount(fills.Get() + 1);
      starved.Kick();
    }
  }

  stopHammer = true;
  hammer.join();
  writer.Stop();
  std::uint64_t minReaderPasses = UINT64_MAX;
  for (std::int32_t i = 0; i < kReaderCount; ++i) {
    TReaderThread& reader = *system.GetReader(i);
    reader.Stop();
    minReaderPasses = std::min(minReaderPasses, cycle.Passes(i).Get());
  }

  const std::uint64_t fills = cycle.Passes(test::kWriter).Get();
  std::printf(
      "stress: %.1f s, %llu reader passes checked (fewest by one reader: %llu), %llu fills, "
      "%llu wake-ups, %llu display copies\n"
      "        worst writer wait-to-filled %.3f ms, worst reader pause-to-samples %.3f ms\n",
      static_cast<double>(duration.count()) / 1000.0,
      static_cast<unsigned long long>(observed.PassesChecked.load()),
      static_cast<unsigned long long>(minReaderPasses), static_cast<unsigned long long>(fills),
      static_cast<unsigned long long>(wakeUps), static_cast<unsigned long long>(ticks),
      observed.WriterWait.Milliseconds(), observed.ReaderWait.Milliseconds());

  EXPECT_EQ(observed.MixedPasses.load(), 0U);
  EXPECT_EQ(observed.OlderFills.load(), 0U);
  EXPECT_EQ(mixedCopies, 0U);
  // Every tick waited for a fill: the writer kept getting in.
  EXPECT_GE(fills, ticks);
  // And the readers kept going while it did.
  EXPECT_GT(minReaderPasses, 0U);
}

}  // namespace
}  // namespace rwdemo
