// "Can it be broken?": the search finds each broken variant's fault, in the
// fewest steps, and nothing on the program's lock.
//
// A search replays its states on real threads, and every hand-over costs
// far more under the sanitizers and Wine: there (RWDEMO_STEP_SMALL set) it
// searches the smallest shapes that show each fault.
#include "experiment/step/step_search.h"

#include "experiment/step/starvation_watch.h"
#include "experiment/step/step_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "experiment/step/starvation_watch.h"
#include "experiment/step/step_run.h"

namespace rwdemo {
namespace {

// Read before the tests start any thread.
bool Small() {
  return std::getenv("RWDEMO_STEP_SMALL") != nullptr;  // NOLINT(concurrency-mt-unsafe)
}

TSearchResult Search(std::string_view AVariant, TStepShape AShape,
                     std::optional<TStepGoal> AGoal = std::nullopt,
                     std::optional<int> APreemptions = std::nullopt) {
  const TStepVariant* const variant = FindStepVariant(AVariant);
  EXPECT_NE(variant, nullptr) << AVariant;
  return SearchSchedules({variant, AShape, AGoal, APreemptions}, std::stop_token{});
}

struct TFault {
  const char* Variant;
  TStepShape Shape;
  TStepGoal Goal;
  std::size_t Steps;
};

TEST(StepSearchTest, FindsEachVariantsFaultInTheFewestSteps) {
  // 1 reader + 1 writer is the smallest shape for all but readers joining
  // past a writer, which needs two readers; with one reader that variant
  // cannot fail, and holds.
  std::vector<TFault> faults = {
      {"drain_skipped", {2, 1, 1}, TStepGoal::Exclusion, 4},
      {"drain_skipped", {1, 2, 1}, TStepGoal::Exclusion, 4},
      {"wake_before_store", {2, 1, 1}, TStepGoal::Stuck, 15},
      {"wake_before_store", {1, 2, 1}, TStepGoal::Stuck, 12},
      {"phase_flip_removed", {2, 1, 1}, TStepGoal::Stuck, 19},
      {"phase_flip_removed", {1, 2, 1}, TStepGoal::Stuck, 18},
      {"reader_joins_past_waiting_writer", {2, 1, 1}, TStepGoal::WriterPreference, 7},
  };
  if (Small()) {
    faults = {
        {"drain_skipped", {1, 1, 1}, TStepGoal::Exclusion, 4},
        {"wake_before_store", {1, 1, 1}, TStepGoal::Stuck, 11},
        {"phase_flip_removed", {1, 1, 1}, TStepGoal::Stuck, 14},
        {"reader_joins_past_waiting_writer", {2, 1, 1}, TStepGoal::WriterPreference, 7},
    };
  }
  for (const TFault& fault : faults) {
    SCOPED_TRACE(std::string(fault.Variant) + ", " + ShapeText(fault.Shape));
    const TSearchResult result = Search(fault.Variant, fault.Shape);
    EXPECT_EQ(result.Goal, fault.Goal);
    EXPECT_EQ(result.Schedule.size(), fault.Steps);
    EXPECT_FALSE(result.Cancelled);
  }
}

TEST(StepSearchTest, FindsNothingOnTheProgramsLock) {
  std::vector<TStepShape> shapes = {{2, 1, 1}, {1, 2, 1}};
  if (Small()) {
    shapes = {{1, 1, 1}};
  }
  for (const TStepShape& shape : shapes) {
    SCOPED_TRACE(ShapeText(shape));
    const TSearchResult result = Search("program", shape);
    EXPECT_EQ(result.Goal, std::nullopt);
    EXPECT_GT(result.States, 100U);
    EXPECT_FALSE(result.Cancelled);
  }
  // Readers joining past a waiting writer need a second reader.
  const TSearchResult oneReader = Search("reader_joins_past_waiting_writer", {1, 1, 1});
  EXPECT_EQ(oneReader.Goal, std::nullopt);
}

TEST(StepSearchTest, AGoalAndABoundNarrowTheSearch) {
  // Writer preference alone: the variant that skips the drain breaks
  // exclusion first, but never lets a reader past the writer's bit.
  EXPECT_EQ(Search("drain_skipped", {1, 1, 1}, TStepGoal::WriterPreference).Goal, std::nullopt);
  // The lost wake-up needs the writer preempted between its load and its
  // wait: with no preemption at all it cannot show.
  EXPECT_EQ(Search("wake_before_store", {1, 1, 1}, std::nullopt, 0).Goal, std::nullopt);
  EXPECT_EQ(Search("wake_before_store", {1, 1, 1}, std::nullopt, 2).Goal, TStepGoal::Stuck);
}

TEST(StepSearchTest, FindsAWriterStarvedByReadersJoiningPastIt) {
  if (Small()) {
    GTEST_SKIP() << "a search with passes without end covers thousands of states";
  }
  const TStepShape shape{2, 1, 0};
  const TSearchResult result =
      Search("reader_joins_past_waiting_writer", shape, TStepGoal::Starvation);
  ASSERT_EQ(result.Goal, TStepGoal::Starvation);
  // The schedule ends where its cycle began: followed on a fresh run, the
  // watch sees the cycle close, and a reader got in while the writer waited.
  TStepRun run(*FindStepVariant("reader_joins_past_waiting_writer"), shape);
  TStarvationWatch watch;
  watch.Observe(run, -1);
  for (const int thread : result.Schedule) {
    run.Take(thread);
    watch.Observe(run, thread);
  }
  EXPECT_TRUE(watch.Closed());
  EXPECT_TRUE(run.WriterWaits());
}

TEST(StepSearchTest, AStopEndsTheSearchAsCancelled) {
  std::stop_source stop;
  stop.request_stop();
  const TSearchResult result = SearchSchedules(
      {FindStepVariant("program"), {2, 1, 1}, std::nullopt, std::nullopt}, stop.get_token());
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.Goal, std::nullopt);
}

}  // namespace
}  // namespace rwdemo
