// The timeline read back from steps laid out by hand, one row per situation:
// what each lane's stretches are and who let whom in. A wait is let in only
// when the steps prove it; where steps are missing the lane says Lost.
#include "experiment/timeline.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace rwdemo {

// Readable failures: "Waiting 20-50".
void PrintTo(const TStretch& AStretch, std::ostream* AOut) {
  constexpr std::array<const char*, 7> kNames{"Waiting", "LetIn", "Inside", "Pausing",
                                              "Held",    "Off",   "Lost"};
  *AOut << kNames[static_cast<std::size_t>(AStretch.Kind)] << ' ' << AStretch.Begin << '-'
        << AStretch.End;
  if (AStretch.Fill != 0) {
    *AOut << " fill " << AStretch.Fill;
  }
  if (AStretch.Torn) {
    *AOut << " torn";
  }
}

void PrintTo(const TLetInLink& ALink, std::ostream* AOut) {
  *AOut << ALink.From << "->" << ALink.To << " left " << ALink.Time << " in " << ALink.Arrive;
}

namespace {

using enum TStretchKind;

constexpr std::int32_t kWriter = kFirstWriterLane;
constexpr std::int32_t kWriter1 = kFirstWriterLane + 1;
// Every row is read over [0, kEnd].
constexpr std::int64_t kEnd = 200;

TTraceEvent Step(std::int64_t ATime, std::int32_t ALane, TTraceStep AStep,
                 std::uint32_t AFill = 0) {
  return {ATime, AFill, static_cast<std::uint8_t>(ALane), AStep};
}

TTraceEvent TornOut(std::int64_t ATime, std::int32_t ALane) {
  return {ATime, 0, static_cast<std::uint8_t>(ALane), TTraceStep::Out, true};
}

// The first step since steps of its lane were lost.
TTraceEvent AfterLost(TTraceEvent AStep) {
  AStep.LostBefore = true;
  return AStep;
}

// A whole pass of ALane's: asks, goes in, leaves.
std::vector<TTraceEvent> Pass(std::int32_t ALane, std::int64_t AAsk, std::int64_t AIn,
                              std::int64_t AOut, std::uint32_t AFill = 0) {
  return {Step(AAsk, ALane, TTraceStep::Ask), Step(AIn, ALane, TTraceStep::In, AFill),
          Step(AOut, ALane, TTraceStep::Out, AFill)};
}

std::vector<TTraceEvent> Joined(std::initializer_list<std::vector<TTraceEvent>> AParts) {
  std::vector<TTraceEvent> steps;
  for (const auto& part : AParts) {
    steps.insert(steps.end(), part.begin(), part.end());
  }
  return steps;
}

struct TCase {
  const char* Name;
  std::vector<TTraceEvent> Steps;
  // The lanes looked at, each with its stretches over [0, kEnd].
  std::vector<std::pair<std::int32_t, std::vector<TStretch>>> Lanes;
  // Every let-in over [0, kEnd], lane by lane.
  std::vector<TLetInLink> Links;
  TRetention Retention = TRetention::KeepFirst;
  // Steps kept, over all lanes.
  std::size_t Capacity = 1000;
  // Lanes whose worker is losing steps now, after its last one here.
  std::vector<std::int32_t> Dropping = {};
};

void PrintTo(const TCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

std::vector<TCase> Cases() {
  return {
      {// Reader 0 holds the writer out until 50; reader 1 asks behind the
       // writer and gets in after its fill ends at 90, and tears.
       .Name = "TheLastReaderOutLetsTheWriterInAndItsReleaseTheNextReader",
       .Steps =
           Joined({Pass(0, 0, 10, 50),
                   Pass(kWriter, 20, 60, 90, 1),
                   {Step(30, 1, TTraceStep::Ask), Step(95, 1, TTraceStep::In), TornOut(99, 1)}}),
       .Lanes =
           {{kWriter,
             {{Waiting, 20, 50}, {LetIn, 50, 60}, {Inside, 60, 90, 1}, {Pausing, 90, kEnd}}},
            {1,
             {{Waiting, 30, 90}, {LetIn, 90, 95}, {Inside, 95, 99, 0, true}, {Pausing, 99, kEnd}}},
            {0, {{Waiting, 0, 10}, {Inside, 10, 50}, {Pausing, 50, kEnd}}}},
       .Links = {{kWriter, 1, 90, 95}, {0, kWriter, 50, 60}}},
      {// The writer of a starved run: readers come and go, none lets it in.
       .Name = "AWaitStillOpenIsWaitingToTheEnd",
       .Steps =
           Joined({Pass(0, 0, 10, 50), Pass(1, 5, 30, 60), {Step(20, kWriter, TTraceStep::Ask)}}),
       .Lanes = {{kWriter, {{Waiting, 20, kEnd}}}},
       .Links = {}},
      {// Reader 2's ring was full: whatever it did between 20 and 60 is gone.
       .Name = "StepsLostBeforeAStepAreLost",
       .Steps = {Step(5, 2, TTraceStep::Ask), Step(10, 2, TTraceStep::In),
                 Step(20, 2, TTraceStep::Out), AfterLost(Step(60, 2, TTraceStep::Ask)),
                 Step(70, 2, TTraceStep::In)},
       .Lanes = {{2,
                  {{Waiting, 5, 10},
                   {Inside, 10, 20},
                   {Lost, 20, 60},
                   {Waiting, 60, 70},
                   {Inside, 70, kEnd}}}},
       .Links = {}},
      {// Reader 2's In is missing: from its Ask the next step is an Out.
       .Name = "StepsThatCannotFollowOneAnotherAreLost",
       .Steps = {Step(5, 2, TTraceStep::Ask), Step(40, 2, TTraceStep::Out),
                 Step(70, 2, TTraceStep::Held), Step(80, 2, TTraceStep::In)},
       .Lanes = {{2, {{Lost, 5, 40}, {Pausing, 40, 70}, {Lost, 70, 80}, {Inside, 80, kEnd}}}},
       .Links = {}},
      {// With no lock the writer goes in while reader 1 is still inside: reader
       // 0's leaving let nobody in.
       .Name = "AWorkerThatExcludesItStillInsideAtTheLastLeavingLetsNoneIn",
       .Steps = Joined({Pass(0, 0, 5, 30), Pass(1, 10, 20, 60), Pass(kWriter, 10, 40, 50, 1)}),
       .Lanes = {{kWriter, {{Waiting, 10, 40}, {Inside, 40, 50, 1}, {Pausing, 50, kEnd}}}},
       .Links = {}},
      {// Reader 1 goes in after reader 0 left and is inside when the writer is.
       .Name = "AWorkerThatExcludesItGoingInAfterTheLastLeavingLetsNoneIn",
       .Steps = Joined({Pass(0, 0, 5, 30), Pass(1, 32, 35, 60), Pass(kWriter, 10, 40, 50, 1)}),
       .Lanes = {{kWriter, {{Waiting, 10, 40}, {Inside, 40, 50, 1}, {Pausing, 50, kEnd}}}},
       .Links = {}},
      {// Reader 1's steps around reader 0's leaving were lost: it may have been
       // inside, so nothing proves that the leaving let the writer in.
       .Name = "AnotherLanesStepsLostAcrossTheLeavingLetNoneIn",
       .Steps = Joined({Pass(0, 0, 5, 30),
                        {Step(2, 1, TTraceStep::Ask), AfterLost(Step(45, 1, TTraceStep::Ask))},
                        Pass(kWriter, 10, 40, 50, 1)}),
       .Lanes = {{kWriter, {{Waiting, 10, 40}, {Inside, 40, 50, 1}, {Pausing, 50, kEnd}}}},
       .Links = {}},
      {// A live timeline that forgot reader 1's older steps (two steps a lane):
       // whether it was inside at 30 is not known (it was, until 45).
       .Name = "AnotherLanesStepsForgottenBeforeTheLeavingLetNoneIn",
       .Steps =
           Joined({{Step(8, 0, TTraceStep::In), Step(30, 0, TTraceStep::Out)},
                   {Step(1, 1, TTraceStep::Ask), Step(2, 1, TTraceStep::In),
                    Step(45, 1, TTraceStep::Out), Step(46, 1, TTraceStep::Ask)},
                   {Step(10, kWriter, TTraceStep::Ask), Step(40, kWriter, TTraceStep::In, 1)}}),
       .Lanes = {{kWriter, {{Waiting, 10, 40}, {Inside, 40, kEnd, 1}}}},
       .Links = {},
       .Retention = TRetention::KeepLatest,
       .Capacity = std::size_t{2} * kLaneCount},
      {// Writer 1 asks while writer 0 fills, and goes in after it.
       .Name = "OneWritersLeavingLetsAnotherIn",
       .Steps = Joined(
           {Pass(kWriter, 5, 10, 30, 1), Pass(kWriter1, 20, 35, 50, 2), Pass(0, 60, 61, 70)}),
       .Lanes = {{kWriter1,
                  {{Waiting, 20, 30}, {LetIn, 30, 35}, {Inside, 35, 50, 2}, {Pausing, 50, kEnd}}},
                 {kWriter, {{Waiting, 5, 10}, {Inside, 10, 30, 1}, {Pausing, 30, kEnd}}}},
       .Links = {{kWriter, kWriter1, 30, 35}}},
      {// Reader 3 is switched off, switched on during a change of lock, held at
       // the gate until the change is made, then passes; writer 1 is off all
       // along.
       .Name = "OffAndHeldAreStretchesOfTheirOwn",
       .Steps = Joined({{Step(10, 3, TTraceStep::Out), Step(20, 3, TTraceStep::Off),
                         Step(50, 3, TTraceStep::Held)},
                        Pass(3, 60, 61, 70),
                        {Step(0, kWriter1, TTraceStep::Off)}}),
       .Lanes = {{3,
                  {{Pausing, 10, 20},
                   {Off, 20, 50},
                   {Held, 50, 60},
                   {Waiting, 60, 61},
                   {Inside, 61, 70},
                   {Pausing, 70, kEnd}}},
                 {kWriter1, {{Off, 0, kEnd}}}},
       .Links = {}},
      {// A trace of a whole run that was full by reader 3's Out: what followed
       // its In is not known. Two steps a lane.
       .Name = "AFullTraceLosesWhatALaneDidAfterItsLastStepKept",
       .Steps = Pass(3, 1, 2, 3),
       .Lanes = {{3, {{Waiting, 1, 2}, {Lost, 2, kEnd}}}},
       .Links = {},
       .Capacity = std::size_t{2} * kLaneCount},
      {// Reader 3's ring is full now: after its Out at 30 it went on, unseen,
       // so its pause is not carried on to the end; nor can it be proven
       // outside when the writer went in.
       .Name = "ALaneLosingStepsNowIsLostAfterItsLastStep",
       .Steps = Joined({Pass(3, 1, 2, 30), Pass(kWriter, 10, 40, 50, 1)}),
       .Lanes = {{3, {{Waiting, 1, 2}, {Inside, 2, 30}, {Lost, 30, kEnd}}},
                 {kWriter, {{Waiting, 10, 40}, {Inside, 40, 50, 1}, {Pausing, 50, kEnd}}}},
       .Links = {},
       .Dropping = {3}},
  };
}

class TimelineCaseTest : public testing::TestWithParam<TCase> {};

TEST_P(TimelineCaseTest, DrawsWhatTheStepsProve) {
  const TCase& row = GetParam();
  TTimeline timeline(row.Retention, row.Capacity);
  timeline.Add(row.Steps);
  for (const std::int32_t lane : row.Dropping) {
    timeline.SetDropping(lane, true);
  }
  for (const auto& [lane, stretches] : row.Lanes) {
    EXPECT_EQ(timeline.Stretches(lane, 0, kEnd), stretches) << LaneName(lane);
  }
  EXPECT_EQ(timeline.Links(0, kEnd), row.Links);
}

INSTANTIATE_TEST_SUITE_P(Situations, TimelineCaseTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TCase>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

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
