// The lab's lock counts: each count keeps to its own bits, and a snapshot is
// one moment, so that under a lock no snapshot shows a reader and a writer
// inside at once, or two writers; without one, the same sampling sees them.
#include "experiment/lock_counts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <vector>

#include "experiment/lab.h"
#include "platform/library_rwlock.h"
#include "tests/poll_until.h"
#include "workers/worker_factory.h"
#include "workers/worker_system.h"

namespace rwdemo {
namespace {

using namespace std::chrono_literals;

enum class TCountStep : std::uint8_t { Ask, LetIn, Leave };

struct TCountsCase {
  const char* Name;
  // Applied in order, each for a writer when the bool says so.
  std::vector<std::pair<TCountStep, bool>> Steps;
  TLockSnapshot Expected;
};

void PrintTo(const TCountsCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

std::vector<std::pair<TCountStep, bool>> Repeat(TCountStep AStep, bool AWriter, int ATimes) {
  std::vector<std::pair<TCountStep, bool>> steps(static_cast<std::size_t>(ATimes),
                                                 {AStep, AWriter});
  return steps;
}

std::vector<std::pair<TCountStep, bool>> Join(
    std::initializer_list<std::vector<std::pair<TCountStep, bool>>> AParts) {
  std::vector<std::pair<TCountStep, bool>> all;
  for (const auto& part : AParts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

class LockCountsTest : public testing::TestWithParam<TCountsCase> {};

TEST_P(LockCountsTest, EachCountKeepsToItsOwn) {
  TLockCounts counts;
  for (const auto& [step, writer] : GetParam().Steps) {
    switch (step) {
      case TCountStep::Ask:
        counts.Ask(writer);
        break;
      case TCountStep::LetIn:
        counts.LetIn(writer);
        break;
      case TCountStep::Leave:
        counts.Leave(writer);
        break;
    }
  }
  EXPECT_EQ(counts.Snapshot(), GetParam().Expected);
}

constexpr bool kReader = false;
constexpr bool kWriter = true;

INSTANTIATE_TEST_SUITE_P(
    Steps, LockCountsTest,
    testing::Values(
        TCountsCase{"nothing", {}, {}},
        // Every lane at once in one count: none spills into the next.
        TCountsCase{"all_readers_waiting",
                    Repeat(TCountStep::Ask, kReader, kLaneCount),
                    {0, kLaneCount, 0, 0}},
        TCountsCase{"all_readers_inside",
                    Join({Repeat(TCountStep::Ask, kReader, kLaneCount),
                          Repeat(TCountStep::LetIn, kReader, kLaneCount)}),
                    {kLaneCount, 0, 0, 0}},
        TCountsCase{"all_writers_waiting",
                    Repeat(TCountStep::Ask, kWriter, kLaneCount),
                    {0, 0, kLaneCount, 0}},
        TCountsCase{"all_writers_inside",
                    Join({Repeat(TCountStep::Ask, kWriter, kLaneCount),
                          Repeat(TCountStep::LetIn, kWriter, kLaneCount)}),
                    {0, 0, 0, kLaneCount}},
        // The writer's state with its queue: readers inside and queued, one
        // writer waiting and two more behind it.
        TCountsCase{
            "writer_waits",
            Join({Repeat(TCountStep::Ask, kReader, 10), Repeat(TCountStep::LetIn, kReader, 6),
                  Repeat(TCountStep::Ask, kWriter, 3)}),
            {6, 4, 3, 0}},
        TCountsCase{
            "readers_leave_and_a_writer_gets_in",
            Join({Repeat(TCountStep::Ask, kReader, 3), Repeat(TCountStep::LetIn, kReader, 3),
                  Repeat(TCountStep::Ask, kWriter, 2), Repeat(TCountStep::Leave, kReader, 3),
                  Repeat(TCountStep::LetIn, kWriter, 1)}),
            {0, 0, 1, 1}},
        TCountsCase{
            "all_gone",
            Join({Repeat(TCountStep::Ask, kWriter, 1), Repeat(TCountStep::LetIn, kWriter, 1),
                  Repeat(TCountStep::Leave, kWriter, 1), Repeat(TCountStep::Ask, kReader, 1),
                  Repeat(TCountStep::LetIn, kReader, 1), Repeat(TCountStep::Leave, kReader, 1)}),
            {}}),
    [](const testing::TestParamInfo<TCountsCase>& AInfo) { return AInfo.param.Name; });

// Whether ASnapshot shows what no lock that keeps writers apart allows.
bool TwoKindsInside(const TLockSnapshot& ASnapshot) {
  return ASnapshot.WritersInside > 1 ||
         (ASnapshot.WritersInside > 0 && ASnapshot.ReadersInside > 0);
}

struct TSnapshotsCase {
  const char* Name;
  TLabSettings Settings;
  bool Excludes;
};

// Three writers filling every millisecond beside readers back to back, each
// pass holding the lock a little: passes come in and leave all the time, and
// without a lock they overlap.
TLabSettings Busy(TLockChoice ALock, std::int32_t AWriters = kMaxWriters,
                  std::int32_t AReaders = kReaderCount, std::chrono::microseconds APause = 0us) {
  TLabSettings settings;
  settings.Lock = ALock;
  settings.Readers = AReaders;
  settings.Writers = AWriters;
  settings.Pause = APause;
  settings.Hold = 200us;
  settings.FillEvery = 1ms;
  return settings;
}

void PrintTo(const TSnapshotsCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class LabSnapshotTest : public testing::TestWithParam<TSnapshotsCase> {};

// The snapshots are taken as the lab window takes them, while the workers run.
TEST_P(LabSnapshotTest, ShowsBothKindsInsideOnlyWithoutALock) {
  const TLockChoice lock = GetParam().Settings.Lock;
  if (!LockUnavailable(lock).empty()) {
    GTEST_SKIP() << LockUnavailable(lock);
  }
  TLab lab(GetParam().Settings);
  const TWorkerFactory factory(lab, kMaxWriters);
  TWorkerSystem system(factory);
  system.CreateWorkers();

  // Under a lock: snapshots with a writer inside, and with readers inside,
  // each many times over. Without one: until both show at once.
  constexpr std::int32_t kEnough = 200000;
  std::int32_t writerInside = 0;
  std::int32_t readersInside = 0;
  std::int32_t both = 0;
  TLockSnapshot impossible;
  test::PollUntil([&] {
    for (int sample = 0; sample < 1000; ++sample) {
      const TLockSnapshot snapshot = lab.Snapshot();
      writerInside += snapshot.WritersInside > 0 ? 1 : 0;
      readersInside += snapshot.ReadersInside > 0 ? 1 : 0;
      if (TwoKindsInside(snapshot)) {
        impossible = snapshot;
        ++both;
      }
    }
    return GetParam().Excludes ? writerInside >= kEnough && readersInside >= kEnough : both > 0;
  });
  lab.Quiesce();
  system.DestroyWorkers();
  EXPECT_EQ(both > 0, !GetParam().Excludes)
      << "readers inside " << impossible.ReadersInside << ", writers inside "
      << impossible.WritersInside << " (" << both << " such snapshots, " << writerInside
      << " with a writer inside)";
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LabSnapshotTest,
    testing::Values(
        TSnapshotsCase{"writer_first", Busy(TLockChoice::WriterFirst), true},
        // Two readers with a pause, so that the writers get in.
        TSnapshotsCase{"reader_first", Busy(TLockChoice::ReaderFirst, kMaxWriters, 2, 300us), true},
        // One writer, so that the readers get in.
        TSnapshotsCase{"strict_writer_first", Busy(TLockChoice::StrictWriterFirst, 1), true},
        TSnapshotsCase{"none", Busy(TLockChoice::None), false}),
    [](const testing::TestParamInfo<TSnapshotsCase>& AInfo) { return AInfo.param.Name; });

}  // namespace
}  // namespace rwdemo
