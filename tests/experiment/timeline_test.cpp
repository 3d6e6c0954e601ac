// The timeline read back from steps laid out by hand: what each stretch is,
// who let whom in, and what a full timeline keeps.
#include "experiment/timeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace rwdemo {
namespace {

constexpr std::uint8_t kWriter = kFirstWriterLane;

TTraceEvent Step(std::int64_t ATime, std::int32_t ALane, TTraceStep AStep,
                 std::uint32_t AFill = 0) {
  return {ATime, AFill, static_cast<std::uint8_t>(ALane), AStep};
}

TTraceEvent TornOut(std::int64_t ATime, std::int32_t ALane) {
  return {ATime, 0, static_cast<std::uint8_t>(ALane), TTraceStep::Out, true};
}

// Reader 0 is inside from 10 to 50; the writer asks at 20 and gets in at 60;
// reader 1 asks at 30, behind the writer, and gets in at 95 after the
// writer's fill 1 ends at 90.
std::vector<TTraceEvent> WriterBetweenTwoReaders() {
  return {Step(0, 0, TTraceStep::Ask),
          Step(10, 0, TTraceStep::In),
          Step(50, 0, TTraceStep::Out),
          Step(20, kWriter, TTraceStep::Ask),
          Step(60, kWriter, TTraceStep::In, 1),
          Step(90, kWriter, TTraceStep::Out, 1),
          Step(30, 1, TTraceStep::Ask),
          Step(95, 1, TTraceStep::In),
          TornOut(99, 1)};
}

TEST(TimelineTest, AWaitIsSplitWhereTheWorkerThatHeldItOutLeft) {
  TTimeline timeline(TRetention::KeepFirst, 1000);
  timeline.Add(WriterBetweenTwoReaders());
  const std::vector<TStretch> writer{{TStretchKind::Waiting, 20, 50},
                                     {TStretchKind::LetIn, 50, 60},
                                     {TStretchKind::Inside, 60, 90, 1},
                                     {TStretchKind::Pausing, 90, 200}};
  EXPECT_EQ(timeline.Stretches(kFirstWriterLane, 0, 200), writer);
  // Reader 1 was let in by the writer's leaving; its torn pass is marked.
  const std::vector<TStretch> reader1{{TStretchKind::Waiting, 30, 90},
                                      {TStretchKind::LetIn, 90, 95},
                                      {TStretchKind::Inside, 95, 99, 0, true},
                                      {TStretchKind::Pausing, 99, 200}};
  EXPECT_EQ(timeline.Stretches(1, 0, 200), reader1);
}

TEST(TimelineTest, LinksNameTheLastReaderOutAndTheWritersRelease) {
  TTimeline timeline(TRetention::KeepFirst, 1000);
  timeline.Add(WriterBetweenTwoReaders());
  // Lane by lane: reader 1 let in by the writer's leaving at 90, the writer
  // by reader 0's at 50. Reader 0 waited for no one.
  const std::vector<TLetInLink> links{{kFirstWriterLane, 1, 90, 95}, {0, kFirstWriterLane, 50, 60}};
  EXPECT_EQ(timeline.Links(0, 200), links);
}

TEST(TimelineTest, AnOpenWaitRunsToTheEndAndAGapIsLost) {
  TTimeline timeline(TRetention::KeepFirst, 1000);
  // Reader 2's In was lost: from its Ask at 5 the next step is an Out.
  timeline.Add(std::vector{Step(5, 2, TTraceStep::Ask), Step(40, 2, TTraceStep::Out),
                           Step(70, kWriter, TTraceStep::Ask)});
  const std::vector<TStretch> reader2{{TStretchKind::Lost, 5, 40},
                                      {TStretchKind::Pausing, 40, 100, 0}};
  EXPECT_EQ(timeline.Stretches(2, 0, 100), reader2);
  const std::vector<TStretch> writer{{TStretchKind::Waiting, 70, 100, 0}};
  EXPECT_EQ(timeline.Stretches(kFirstWriterLane, 0, 100), writer);
}

TEST(TimelineTest, AFullTimelineKeepsTheFirstOrTheLatestSteps) {
  // A capacity of two steps per lane.
  const std::size_t capacity = std::size_t{2} * kLaneCount;
  const std::vector steps{Step(1, 3, TTraceStep::Ask), Step(2, 3, TTraceStep::In),
                          Step(3, 3, TTraceStep::Out)};
  TTimeline first(TRetention::KeepFirst, capacity);
  first.Add(steps);
  EXPECT_EQ(first.Steps(3).size(), 2U);
  EXPECT_EQ(first.Steps(3).back().Time, 2);
  EXPECT_EQ(first.Refused(), 1U);

  TTimeline latest(TRetention::KeepLatest, capacity);
  latest.Add(steps);
  EXPECT_EQ(latest.Steps(3).front().Time, 2);
  EXPECT_EQ(latest.Steps(3).back().Time, 3);
  EXPECT_EQ(latest.Refused(), 0U);
}

}  // namespace
}  // namespace rwdemo
