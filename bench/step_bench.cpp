// Step mode's costs: one step answered (what the window waits for after a
// click), a run returned to from a state (what the search pays per edge),
// and whole searches, each with its states per second.
#include <benchmark/benchmark.h>

#include <stop_token>

#include "experiment/step/step_run.h"
#include "experiment/step/step_search.h"

namespace {

using rwdemo::FindStepVariant;
using rwdemo::TStepRun;
using rwdemo::TStepShape;

// A run of the program's lock taken round robin to its end, then again.
void BM_StepTake(benchmark::State& AState) {
  const auto& variant = *FindStepVariant("program");
  std::int64_t steps = 0;
  while (AState.KeepRunning()) {
    AState.PauseTiming();
    {
      TStepRun run(variant, {2, 1, 1});
      AState.ResumeTiming();
      int next = 0;
      while (!run.AllDone()) {
        while (!run.CanTake(next)) {
          next = (next + 1) % run.ThreadCount();
        }
        run.Take(next);
        ++steps;
        next = (next + 1) % run.ThreadCount();
      }
      AState.PauseTiming();
    }
    AState.ResumeTiming();
  }
  AState.SetItemsProcessed(steps);
}
BENCHMARK(BM_StepTake)->Unit(benchmark::kMicrosecond);

// A fresh run put back where another stood after 15 steps, and one step.
void BM_StepReturnTo(benchmark::State& AState) {
  const auto& variant = *FindStepVariant("program");
  TStepRun original(variant, {2, 1, 1});
  for (int step = 0; step < 15; ++step) {
    for (int thread = 0; thread < original.ThreadCount(); ++thread) {
      if (original.CanTake((step + thread) % original.ThreadCount())) {
        original.Take((step + thread) % original.ThreadCount());
        break;
      }
    }
  }
  const rwdemo::TStepRunState state = original.State();
  for (auto _ : AState) {
    TStepRun run(variant, {2, 1, 1}, &state);
    for (int thread = 0; thread < run.ThreadCount(); ++thread) {
      if (run.CanTake(thread)) {
        run.Take(thread);
        break;
      }
    }
  }
}
BENCHMARK(BM_StepReturnTo)->Unit(benchmark::kMicrosecond);

void Search(benchmark::State& AState, const char* AVariant, TStepShape AShape) {
  const rwdemo::TSearchOptions options{FindStepVariant(AVariant), AShape, std::nullopt,
                                       std::nullopt};
  std::uint64_t states = 0;
  for (auto _ : AState) {
    const rwdemo::TSearchResult result = rwdemo::SearchSchedules(options, std::stop_token{});
    states += result.States;
    AState.counters["steps"] = static_cast<double>(result.Schedule.size());
    AState.counters["states"] = static_cast<double>(result.States);
  }
  AState.counters["states_per_s"] =
      benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(Search, program_2R_1W, "program", TStepShape{2, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Search, program_1R_2W, "program", TStepShape{1, 2, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Search, drain_skipped_2R_1W, "drain_skipped", TStepShape{2, 1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, wake_before_store_2R_1W, "wake_before_store", TStepShape{2, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Search, phase_flip_removed_2R_1W, "phase_flip_removed", TStepShape{2, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Search, reader_joins_2R_1W, "reader_joins_past_waiting_writer",
                  TStepShape{2, 1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
