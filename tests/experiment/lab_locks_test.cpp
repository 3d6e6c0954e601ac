// The locks under a load that keeps readers overlapping, judged from
// the order of the recorded steps and from the counts, never from how long
// anything took.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "experiment/lab.h"
#include "experiment/lab_recorder.h"
#include "platform/library_rwlock.h"
#include "tests/poll_until.h"
#include "workers/worker_factory.h"
#include "workers/worker_system.h"

namespace rwdemo {
namespace {

using namespace std::chrono_literals;

// Reader entries that count as "many" while the writer waits: ten times more
// than the readers there are, so no single batch can make them.
constexpr std::int32_t kManyEntries = 10 * kReaderCount;

TLabSettings Load(TLockChoice ALock, std::chrono::microseconds AHold = 5ms,
                  std::int32_t AReaders = kReaderCount, std::chrono::microseconds APause = 0us) {
  TLabSettings settings;
  settings.Lock = ALock;
  settings.Readers = AReaders;
  settings.Pause = APause;
  settings.Hold = AHold;
  settings.FillEvery = 10ms;
  return settings;
}

// A lab over the program's own workers, recording every step.
class LabRun {
 public:
  explicit LabRun(const TLabSettings& ASettings)
      : FLab(ASettings), FRecorder(FLab, TRetention::KeepFirst, std::size_t{1} << 22U) {
    FSystem.CreateWorkers();
  }
  LabRun(const LabRun&) = delete;
  LabRun& operator=(const LabRun&) = delete;
  LabRun(LabRun&&) = delete;
  LabRun& operator=(LabRun&&) = delete;
  ~LabRun() { Finish(); }

  // Stops the workers and takes in their last steps. A writer starved by the
  // readers gets in once they stop.
  void Finish() {
    FLab.Quiesce();
    FSystem.DestroyWorkers();
    FRecorder.Update();
  }

  // Drains the rings until APredicate holds on what was recorded.
  void RecordUntil(const std::function<bool()>& APredicate) {
    test::PollUntil([&] {
      FRecorder.Update();
      return APredicate();
    });
  }

  [[nodiscard]] const TTimeline& Timeline() const { return FRecorder.Timeline(); }
  [[nodiscard]] TLab& Lab() { return FLab; }
  [[nodiscard]] TLabRecorder& Recorder() { return FRecorder; }

 private:
  TLab FLab;
  TLabRecorder FRecorder;
  TWorkerFactory FFactory{FLab, kMaxWriters};
  TWorkerSystem FSystem{FFactory};
};

// Reader ALane's entries after AFrom and before ATo.
std::int32_t EntriesBetween(const TTimeline& ATimeline, std::int32_t ALane, std::int64_t AFrom,
                            std::int64_t ATo) {
  std::int32_t entries = 0;
  for (const TTraceEvent& step : ATimeline.Steps(ALane)) {
    entries += step.Step == TTraceStep::In && step.Time > AFrom && step.Time < ATo ? 1 : 0;
  }
  return entries;
}

struct TWriterWait {
  std::int64_t Asked = 0;
  // INT64_MAX while the writer still waits.
  std::int64_t LetIn = INT64_MAX;
};

std::vector<TWriterWait> WriterWaits(const TTimeline& ATimeline) {
  std::vector<TWriterWait> waits;
  for (const TTraceEvent& step : ATimeline.Steps(kFirstWriterLane)) {
    if (step.Step == TTraceStep::Ask) {
      waits.push_back({step.Time});
    } else if (step.Step == TTraceStep::In && !waits.empty()) {
      waits.back().LetIn = step.Time;
    }
  }
  return waits;
}

std::int32_t AllEntriesDuring(const TTimeline& ATimeline, const TWriterWait& AWait) {
  std::int32_t entries = 0;
  for (std::int32_t lane = 0; lane < kReaderCount; ++lane) {
    entries += EntriesBetween(ATimeline, lane, AWait.Asked, AWait.LetIn);
  }
  return entries;
}

// The first wait of the writer's during which readers got in kManyEntries
// times, open or closed.
std::optional<TWriterWait> LongWait(const TTimeline& ATimeline) {
  for (const TWriterWait& wait : WriterWaits(ATimeline)) {
    if (AllEntriesDuring(ATimeline, wait) >= kManyEntries) {
      return wait;
    }
  }
  return std::nullopt;
}

TEST(LabLocksTest, TheReaderFirstLockKeepsTheWriterWaitingWhileReadersComeAndGo) {
  if (!LibraryRwLockPrefersReaders()) {
    GTEST_SKIP() << "this system's std::shared_mutex holds readers back behind a waiting writer";
  }
  LabRun run(Load(TLockChoice::ReaderFirst));
  std::optional<TWriterWait> starved;
  // Until a wait shows it, or enough fills show that none will.
  run.RecordUntil([&] {
    starved = LongWait(run.Timeline());
    return starved || run.Lab().Totals().Fills >= 50;
  });
  ASSERT_TRUE(starved) << run.Lab().Totals().Fills << " fills and no wait behind " << kManyEntries
                       << " reader entries";
  // The figures count the wait, open or not, at no less than what the steps
  // show of it.
  const TLabFigures figures = run.Recorder().Figures();
  ASSERT_TRUE(figures.WriterWait);
  std::int64_t lastEntry = starved->Asked;
  for (std::int32_t lane = 0; lane < kReaderCount; ++lane) {
    for (const TTraceEvent& step : run.Timeline().Steps(lane)) {
      if (step.Step == TTraceStep::In && step.Time < starved->LetIn) {
        lastEntry = std::max(lastEntry, step.Time);
      }
    }
  }
  EXPECT_GE(figures.WriterWait->MaxMs, static_cast<double>(lastEntry - starved->Asked) / 1e6);
}

// With the program's lock the writer gets in again and again while readers
// keep coming back to back; under the reader-first lock above, the same load
// keeps it out. (How many readers got in during one wait is not in the
// steps: the writer's ask is recorded before its BeginWrite bars readers, and
// a writer preempted in between lets any number in. The lock's own tests
// stage that order: lock_trace_test.cpp.)
TEST(LabLocksTest, TheProgramsLockLetsTheWriterInWhileReadersComeAndGo) {
  LabRun run(Load(TLockChoice::WriterFirst));
  const TLabTotals start = run.Lab().Totals();
  run.RecordUntil([&] { return run.Lab().Totals().Fills >= start.Fills + 10; });
  const std::uint64_t readerPasses = run.Lab().Totals().ReaderPasses;
  run.RecordUntil([&] { return run.Lab().Totals().Fills >= start.Fills + 20; });
  // The readers went on between the fills.
  EXPECT_GT(run.Lab().Totals().ReaderPasses, readerPasses);
}

// A change of lock waits until no pass is inside any lock, so no pass under
// one meets a pass under another: once the program's lock is back, no pass
// is torn, whatever ran before. Under ThreadSanitizer a pass through a token
// meeting one without would also show as a data race.
TEST(LabLocksTest, ChangingTheLockUnderLoadMixesNoPasses) {
  TLabSettings settings = Load(TLockChoice::WriterFirst, 200us);
  settings.FillEvery = 1ms;
  LabRun run(settings);
  // Each lock for two fills (or, where the reader-first lock starves the
  // writer, 200 reader passes), so that fills come while passes under the
  // last lock may still be inside.
  // The locks this system has.
  std::vector<TLockChoice> locks;
  std::ranges::copy_if(kLockChoices, std::back_inserter(locks),
                       [](TLockChoice ALock) { return LockUnavailable(ALock).empty(); });
  for (std::int32_t change = 0; change < 30; ++change) {
    settings.Lock = locks[static_cast<std::size_t>(change) % locks.size()];
    run.Lab().Apply(settings);
    const TLabTotals then = run.Lab().Totals();
    run.RecordUntil([&] {
      const TLabTotals now = run.Lab().Totals();
      return now.Fills >= then.Fills + 2 || now.ReaderPasses >= then.ReaderPasses + 200;
    });
  }
  settings.Lock = TLockChoice::WriterFirst;
  run.Lab().Apply(settings);
  const TLabTotals before = run.Lab().Totals();
  run.RecordUntil([&] { return run.Lab().Totals().Fills >= before.Fills + 10; });
  EXPECT_EQ(run.Lab().Totals().TornPasses, before.TornPasses);
}

// Writers' entries that count as "many" while one reader waits: more than
// any number of batches the program's lock could make it wait through.
constexpr std::int32_t kManyFills = 50;

// The first reader wait, open or closed, during which the writers got in
// kManyFills times; none when there was none.
std::optional<std::int32_t> StarvedReader(const TTimeline& ATimeline) {
  for (std::int32_t lane = 0; lane < kReaderCount; ++lane) {
    std::optional<std::int64_t> asked;
    const auto fillsSince = [&](std::int64_t AUntil) {
      std::int32_t fills = 0;
      for (std::int32_t writer = kFirstWriterLane; writer < kLaneCount; ++writer) {
        fills += EntriesBetween(ATimeline, writer, *asked, AUntil);
      }
      return fills;
    };
    for (const TTraceEvent& step : ATimeline.Steps(lane)) {
      if (step.Step == TTraceStep::Ask) {
        asked = step.Time;
      } else if (step.Step == TTraceStep::In && asked) {
        if (fillsSince(step.Time) >= kManyFills) {
          return lane;
        }
        asked.reset();
      }
    }
    if (asked && fillsSince(INT64_MAX) >= kManyFills) {
      return lane;
    }
  }
  return std::nullopt;
}

// Reader entries that fall between two writers' entries, over all pairs of
// writers' entries in a row.
std::int32_t ReadersBetweenWriters(const TTimeline& ATimeline) {
  std::vector<std::int64_t> fills;
  for (std::int32_t writer = kFirstWriterLane; writer < kLaneCount; ++writer) {
    for (const TTraceEvent& step : ATimeline.Steps(writer)) {
      if (step.Step == TTraceStep::In) {
        fills.push_back(step.Time);
      }
    }
  }
  std::ranges::sort(fills);
  std::int32_t between = 0;
  for (std::size_t i = 1; i < fills.size(); ++i) {
    for (std::int32_t lane = 0; lane < kReaderCount; ++lane) {
      between += EntriesBetween(ATimeline, lane, fills[i - 1], fills[i]) > 0 ? 1 : 0;
    }
  }
  return between;
}

struct TPolicyCase {
  const char* Name;
  TLockChoice Lock;
  bool ReadersStarve;
};

void PrintTo(const TPolicyCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class LabWritersTest : public testing::TestWithParam<TPolicyCase> {};

// Three writers each filling every 1 ms with a 2 ms hold always have one
// waiting. The strictly writer-preferring lock then keeps every reader out
// for as long as they keep coming; the program's lock lets the readers
// queued behind each writer in at its EndWrite, between the writers.
TEST_P(LabWritersTest, ThreeBusyWritersStarveReadersOnlyUnderStrictWriterPreference) {
  if (const std::string_view why = LockUnavailable(GetParam().Lock); !why.empty()) {
    GTEST_SKIP() << why;
  }
  TLabSettings settings = Load(GetParam().Lock, 2ms);
  settings.Writers = kMaxWriters;
  settings.FillEvery = 1ms;
  LabRun run(settings);
  std::optional<std::int32_t> starved;
  run.RecordUntil([&] {
    starved = StarvedReader(run.Timeline());
    const TLabTotals totals = run.Lab().Totals();
    return starved || totals.Fills >= std::uint64_t{6} * kManyFills ||
           totals.ReaderPasses >= std::uint64_t{6} * kManyFills * kReaderCount;
  });
  EXPECT_EQ(starved.has_value(), GetParam().ReadersStarve)
      << run.Lab().Totals().Fills << " fills, " << run.Lab().Totals().ReaderPasses
      << " reader passes";
  if (!GetParam().ReadersStarve) {
    EXPECT_GT(ReadersBetweenWriters(run.Timeline()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Policies, LabWritersTest,
    testing::Values(TPolicyCase{"strict_writer_first", TLockChoice::StrictWriterFirst, true},
                    TPolicyCase{"writer_first", TLockChoice::WriterFirst, false}),
    [](const testing::TestParamInfo<TPolicyCase>& AInfo) { return AInfo.param.Name; });

struct TTearingCase {
  const char* Name;
  TLabSettings Settings;
  bool Tears;
};

void PrintTo(const TTearingCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class LabTearingTest : public testing::TestWithParam<TTearingCase> {};

// A fill lands in the middle of a pass only without a lock.
TEST_P(LabTearingTest, PassesAreTornOnlyWithoutALock) {
  LabRun run(GetParam().Settings);
  if (GetParam().Tears) {
    // Within a few fills.
    run.RecordUntil(
        [&] { return run.Lab().Totals().TornPasses >= 1 || run.Lab().Totals().Fills >= 20; });
    EXPECT_GE(run.Lab().Totals().TornPasses, 1U)
        << "no torn pass in " << run.Lab().Totals().Fills << " fills and "
        << run.Lab().Totals().ReaderPasses << " reader passes";
  } else {
    run.RecordUntil([&] { return run.Lab().Totals().Fills >= 10; });
    EXPECT_EQ(run.Lab().Totals().TornPasses, 0U);
  }
  // Each torn pass is marked on its lane's steps as well.
  run.Finish();
  std::uint64_t marked = 0;
  for (std::int32_t lane = 0; lane < kReaderCount; ++lane) {
    for (const TTraceEvent& step : run.Timeline().Steps(lane)) {
      marked += step.Step == TTraceStep::Out && step.Torn ? 1 : 0;
    }
  }
  EXPECT_EQ(marked, run.Lab().Totals().TornPasses);
  EXPECT_EQ(run.Lab().Totals().TornPasses > 0, GetParam().Tears);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LabTearingTest,
    testing::Values(TTearingCase{"none", Load(TLockChoice::None, 2ms), true},
                    TTearingCase{"writer_first", Load(TLockChoice::WriterFirst, 2ms), false},
                    // Two readers with a pause, so that the writer gets in.
                    TTearingCase{"reader_first", Load(TLockChoice::ReaderFirst, 2ms, 2, 1ms),
                                 false}),
    [](const testing::TestParamInfo<TTearingCase>& AInfo) { return AInfo.param.Name; });

}  // namespace
}  // namespace rwdemo
