// The lock's rules, checked on traces of short runs of the real store, lock
// and passes, recorded as bench/lock_trace.h records the timeline:
//   - no reader holds a token while the writer writes;
//   - a reader that asked after the writer asked is admitted only after the
//     writer has ended;
//   - every reader that queued behind a writer is admitted before the next
//     writer gets in.
// Each check concludes only what the stamps' bounds prove (see the recorder's
// header), so a pass is never a matter of timing. Where a free run cannot be
// trusted to produce a writer waiting with readers queued, a staged run makes
// it happen: one reader holds its token while the writer asks, the other nine
// ask behind it and are watched queue on the lock itself.
//
// Also built over a lock that lets readers join past a waiting writer, where
// the staged run must fail (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "bench/lock_trace.h"
#include "platform/latch.h"
#include "tests/poll_until.h"

namespace rwdemo::bench {
namespace {

using test::PollUntil;

std::string Name(const TTraceEntry& AEntry) {
  return AEntry.Write ? std::string("Writer") : "Reader#" + std::to_string(AEntry.Lane);
}

std::string Ns(std::int64_t AStamp) { return std::to_string(AStamp) + " ns"; }

// Each check returns one line per breach of its rule; none when it holds.

// [Got, GaveBack] lies inside each real hold, so two such spans that overlap
// prove two holds that overlapped.
std::vector<std::string> ReadersHoldingWhileTheWriterWrites(const TTrace& ATrace) {
  std::vector<std::string> breaches;
  for (const TTraceEntry& read : ATrace.Reads) {
    for (const TTraceEntry& write : ATrace.Writes) {
      if (read.Got < write.GaveBack && write.Got < read.GaveBack) {
        breaches.push_back(Name(read) + " held its token from " + Ns(read.Got) + " to " +
                           Ns(read.GaveBack) + " while the writer wrote from " + Ns(write.Got) +
                           " to " + Ns(write.GaveBack));
      }
    }
  }
  return breaches;
}

// A reader that saw a writer pending asked after that writer did; the pass it
// saw is EarliestPassSeen or a later one, and ends at or after that pass's
// GaveBack. The reader's grant comes after that end, and Got after its grant.
std::vector<std::string> ReadersAdmittedPastAWaitingWriter(const TTrace& ATrace) {
  std::vector<std::string> breaches;
  for (const TTraceEntry& read : ATrace.Reads) {
    if (!read.SawWriterPending) {
      continue;
    }
    const std::int32_t pass = EarliestPassSeen(ATrace, read);
    if (pass < 0) {
      breaches.push_back(Name(read) + " saw a writer waiting at " + Ns(read.Checked) +
                         " that the trace does not hold");
      continue;
    }
    const TTraceEntry& write = ATrace.Writes[static_cast<std::size_t>(pass)];
    if (read.Got < write.GaveBack) {
      breaches.push_back(Name(read) + " saw writer pass " + std::to_string(pass) +
                         " waiting and asked at " + Ns(read.Asked) + ", but was admitted at " +
                         Ns(read.Got) + ", before that writer gave back at " + Ns(write.GaveBack));
    }
  }
  return breaches;
}

// A reader seen queued behind pass j is admitted when j ends: at or after j's
// GaveBack, and, since it then counts as inside, before pass j + 1 can get
// write access (its Got comes before its own GaveBack, which comes before the
// next writer's grant).
std::vector<std::string> QueuedReadersOvertakenByTheNextWriter(const TTrace& ATrace) {
  std::vector<std::string> breaches;
  for (const TTraceEntry& read : ATrace.Reads) {
    if (read.WitnessedQueuedBehind < 0) {
      continue;
    }
    const auto pass = static_cast<std::size_t>(read.WitnessedQueuedBehind);
    if (read.Got < ATrace.Writes.at(pass).GaveBack) {
      breaches.push_back(Name(read) + " was queued behind writer pass " + std::to_string(pass) +
                         " but got in at " + Ns(read.Got) + ", before it ended");
    }
    if (pass + 1 < ATrace.Writes.size() && read.Got > ATrace.Writes[pass + 1].Got) {
      breaches.push_back(Name(read) + " was queued behind writer pass " + std::to_string(pass) +
                         " but got in at " + Ns(read.Got) + ", after the next writer got in at " +
                         Ns(ATrace.Writes[pass + 1].Got));
    }
  }
  return breaches;
}

void ExpectTheRulesHold(const TTrace& ATrace) {
  for (const std::string& breach : ReadersHoldingWhileTheWriterWrites(ATrace)) {
    ADD_FAILURE() << "exclusion: " << breach;
  }
  for (const std::string& breach : ReadersAdmittedPastAWaitingWriter(ATrace)) {
    ADD_FAILURE() << "writer preference: " << breach;
  }
  for (const std::string& breach : QueuedReadersOvertakenByTheNextWriter(ATrace)) {
    ADD_FAILURE() << "batch hand-off: " << breach;
  }
}

// The checks themselves, on traces made by hand: each breach is caught by its
// own check and by no other, and spans that only meet at a stamp pass.
TTraceEntry Read(std::int32_t ALane, std::int64_t AAsked, std::int64_t AGot,
                 std::int64_t AGaveBack) {
  TTraceEntry entry;
  entry.Lane = ALane;
  entry.Checked = AAsked - 1;
  entry.Asked = AAsked;
  entry.Got = AGot;
  entry.GaveBack = AGaveBack;
  entry.Released = AGaveBack + 1;
  return entry;
}

TTraceEntry SawWriter(TTraceEntry ARead) {
  ARead.SawWriterPending = true;
  return ARead;
}

TTraceEntry QueuedBehind(std::int32_t APass, TTraceEntry ARead) {
  ARead.SawWriterPending = true;
  ARead.WitnessedQueuedBehind = APass;
  return ARead;
}

TTraceEntry Write(std::int64_t AAsked, std::int64_t AGot, std::int64_t AGaveBack) {
  TTraceEntry entry;
  entry.Lane = kWriterLane;
  entry.Write = true;
  entry.Checked = entry.Asked = AAsked;
  entry.Got = AGot;
  entry.GaveBack = AGaveBack;
  entry.Released = AGaveBack + 1;
  return entry;
}

struct TTraceCase {
  std::string Name;
  std::vector<TTraceEntry> Entries;
  // Breaches expected of: exclusion, writer preference, batch hand-off.
  std::array<std::size_t, 3> Breaches;
};

void PrintTo(const TTraceCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class LockTraceCheckTest : public testing::TestWithParam<TTraceCase> {};

TEST_P(LockTraceCheckTest, FlagsExactlyTheBreachesOfItsRule) {
  TTrace trace;
  trace.Add(GetParam().Entries);
  EXPECT_EQ(ReadersHoldingWhileTheWriterWrites(trace).size(), GetParam().Breaches[0]);
  EXPECT_EQ(ReadersAdmittedPastAWaitingWriter(trace).size(), GetParam().Breaches[1]);
  EXPECT_EQ(QueuedReadersOvertakenByTheNextWriter(trace).size(), GetParam().Breaches[2]);
}

// One writer pass asks at 100, writes from 150 to 200 (released at 201); a
// second, where there is one, writes from 300 to 350.
INSTANTIATE_TEST_SUITE_P(
    HandMadeTraces, LockTraceCheckTest,
    testing::Values(
        TTraceCase{
            "reader_inside_the_fill", {Write(100, 150, 200), Read(0, 90, 160, 170)}, {1, 0, 0}},
        TTraceCase{
            "reader_straddling_the_grant", {Write(100, 150, 200), Read(0, 90, 95, 151)}, {1, 0, 0}},
        TTraceCase{"reader_meeting_the_fill_at_both_ends",
                   {Write(100, 150, 200), Read(0, 90, 95, 150), Read(1, 110, 200, 210)},
                   {0, 0, 0}},
        TTraceCase{"reader_that_saw_the_writer_let_in_before_it_gave_back",
                   {Write(100, 150, 200), SawWriter(Read(0, 120, 130, 140))},
                   {0, 1, 0}},
        TTraceCase{"reader_that_saw_the_writer_let_in_as_it_ends",
                   {Write(100, 150, 200), SawWriter(Read(0, 120, 200, 210))},
                   {0, 0, 0}},
        // Looked at 199 to 200, between the first pass's GaveBack and its
        // release: the pending writer seen may be that one, already ending.
        TTraceCase{"reader_that_looked_as_the_writer_ended",
                   {Write(100, 150, 200), SawWriter(Read(0, 200, 200, 205))},
                   {0, 0, 0}},
        TTraceCase{"reader_that_saw_a_writer_the_trace_lacks",
                   {Write(100, 150, 200), SawWriter(Read(0, 250, 251, 260))},
                   {0, 1, 0}},
        TTraceCase{
            "queued_reader_let_in_with_its_batch",
            {Write(100, 150, 200), Write(210, 300, 350), QueuedBehind(0, Read(0, 120, 205, 208))},
            {0, 0, 0}},
        TTraceCase{
            "queued_reader_overtaken_by_the_next_writer",
            {Write(100, 150, 200), Write(210, 300, 350), QueuedBehind(0, Read(0, 120, 360, 370))},
            {0, 0, 1}},
        TTraceCase{"queued_reader_let_in_before_its_writer_ended",
                   {Write(100, 150, 200), QueuedBehind(0, Read(0, 120, 140, 145))},
                   {0, 1, 1}}),
    [](const testing::TestParamInfo<TTraceCase>& AInfo) { return AInfo.param.Name; });

constexpr std::int32_t kOthers = kReaderCount - 1;

// The staged scene, once: AHolder holds a read token while the writer asks
// for two fills back to back; the nine other readers ask once the writer is
// seen waiting, and the lock is watched until all nine queue behind it (or,
// on a lock that lets them in, until they are in). Then the holder gives back.
// Returns whether all nine were seen queued.
bool StagedRound(TSharedData& AStore, const TTraceClock& AClock, std::int32_t AHolder,
                 TTrace& ATrace) {
  const auto firstPass = static_cast<std::int32_t>(ATrace.Writes.size());
  std::array<std::vector<TTraceEntry>, kWriterLane + 1> lanes;
  TLatch holding(1);
  TLatch letGo(1);
  std::atomic<std::int32_t> admitted{0};
  bool allQueued = false;
  {
    std::vector<std::jthread> threads;
    threads.reserve(kWriterLane + 1);
    threads.emplace_back([&] {
      std::array<double, kSamplesPerPass> samples{};
      lanes[static_cast<std::size_t>(AHolder)].push_back(
          TracedSample(AStore, AClock, AHolder, samples, [&] {
            holding.CountDown();
            letGo.Wait();
          }));
    });
    holding.Wait();
    threads.emplace_back([&] {
      for (int fill = 0; fill < 2; ++fill) {
        lanes[kWriterLane].push_back(TracedFill(AStore, AClock));
      }
    });
    PollUntil([&] { return TSharedDataTestPeer::Lock(AStore).IsWriterPending(); });
    for (std::int32_t lane = 0; lane < kReaderCount; ++lane) {
      if (lane == AHolder) {
        continue;
      }
      threads.emplace_back([&, lane] {
        std::array<double, kSamplesPerPass> samples{};
        lanes[static_cast<std::size_t>(lane)].push_back(
            TracedSample(AStore, AClock, lane, samples, [&] { admitted.fetch_add(1); }));
      });
    }
    PollUntil([&] {
      return TSharedDataTestPeer::Lock(AStore).QueuedReaders() +
                 static_cast<std::uint32_t>(admitted.load()) ==
             static_cast<std::uint32_t>(kOthers);
    });
    allQueued =
        TSharedDataTestPeer::Lock(AStore).QueuedReaders() == static_cast<std::uint32_t>(kOthers);
    letGo.CountDown();
  }  // joins every thread
  for (std::int32_t lane = 0; lane < kReaderCount; ++lane) {
    for (TTraceEntry& entry : lanes[static_cast<std::size_t>(lane)]) {
      if (allQueued && lane != AHolder) {
        entry.WitnessedQueuedBehind = firstPass;
      }
    }
  }
  for (const auto& lane : lanes) {
    ATrace.Add(lane);
  }
  return allQueued;
}

TEST(LockTraceTest, ReadersAskingBehindAWaitingWriterGetInAsOneBatchBeforeTheNextWriter) {
  TSharedData store;
  const TTraceClock clock;
  TTrace trace;
  constexpr std::int32_t kRounds = 3;
  for (std::int32_t round = 0; round < kRounds; ++round) {
    EXPECT_TRUE(StagedRound(store, clock, round, trace))
        << "round " << round << ": the nine readers did not all queue behind the waiting writer";
  }
  ASSERT_EQ(trace.Writes.size(), 2U * kRounds);
  ASSERT_EQ(trace.Reads.size(), static_cast<std::size_t>(kReaderCount * kRounds));
  ExpectTheRulesHold(trace);
}

TEST(LockTraceTest, TenReadersBackToBackAndTheWriterKeepTheRules) {
  constexpr int kFills = 20;
  const TTrace trace = RecordFreeRun(kFills);
  ASSERT_EQ(trace.Writes.size(), static_cast<std::size_t>(kFills));
  ExpectTheRulesHold(trace);
}

}  // namespace
}  // namespace rwdemo::bench
