// Model check of the lock's source under the C++ memory model, with Relacy.
//
//   rwdemo_memory_model [--expect VERDICT] [--scale FACTOR] [--bound]
//                       [--shape INDEX --of COUNT]
//
// Runs every shape of the table below with Relacy's random scheduler (a few
// seconds per shape; FACTOR, or RWDEMO_MEMORY_MODEL_SCALE, multiplies the
// iterations), and with --bound (or RWDEMO_MEMORY_MODEL_BOUND=1) also its
// context-bound scheduler on the shapes where that search ends in minutes: it
// explores every schedule with at most one preemption. Each shape checks, in every execution it
// explores:
//   - no torn read: a reader sees every slot of the store from one write;
//   - no data race on the store: every access is ordered by the lock, so a
//     missing happens-before edge shows as a race, whatever the hardware;
//   - writers exclude each other (their writes would race);
//   - writer preference (its own shape);
//   - no deadlock, no lost wake-up (a thread asleep for good), no livelock;
//   - the lock's own invariant asserts, which report here like failures.
// Exits 0 when the first failing shape's verdict (or "pass" when none
// fails) is VERDICT, "pass" by default: the weakened variants of the lock
// use it to prove that the check catches their fault, each built with only
// the shape that shows it (RWDEMO_ONLY_SHAPE, below). --shape runs the
// table's shape INDEX (from 0) alone, so that ctest can run the shapes side
// by side; COUNT is the size of the table its caller knows, and the run
// fails if the table holds another number, so that no shape is left out.

// The standard headers, the program's primitives, the checker's and its
// suites; then nothing may name a primitive unseen; then the lock.
#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "environment.h"
#include "model_suites.h"
#include "platform/std_sync.h"
#include "relacy_sync.h"

#include "unmapped_primitives.h"

#include "platform/mrew_synchronizer.h"

namespace rwdemo::model {
namespace {

using TLock = TBasicMultiReadExclusiveWriteSynchronizer<TRelacySync>;

// Explores ATSuite with one scheduler; on a failure, replays the failing
// execution to print its history.
template <typename TSuite, typename TScheduler>
void Explore(rl::test_params& AParams) {
  rl::ostringstream state;
  if (rl::run_test<TSuite, TScheduler>(AParams, state, false) != rl::test_result_success) {
    AParams.initial_state = state.str();
    AParams.collect_history = true;
    rl::ostringstream replay;
    rl::run_test<TSuite, TScheduler>(AParams, replay, true);
  }
}

struct TShape {
  const char* Name;
  // Random-scheduler iterations of the normal run: a few seconds each.
  rl::iteration_t Iterations;
  void (*Random)(rl::test_params&);
  // The context-bound search, where it ends in minutes; null elsewhere.
  void (*Bound)(rl::test_params&);
};

template <typename TSuite>
constexpr TShape Shape(const char* AName, rl::iteration_t AIterations, bool ABound) {
  constexpr rl::thread_id_t kThreads = TSuite::params::thread_count;
  TShape shape{AName, AIterations, &Explore<TSuite, rl::random_scheduler<kThreads>>, nullptr};
#ifndef RWDEMO_RANDOM_SCHEDULER_ONLY
  if (ABound) {
    shape.Bound = &Explore<TSuite, rl::context_bound_scheduler<kThreads>>;
  }
#else
  (void)ABound;
#endif
  return shape;
}

// The shapes' names, in the order they run: readers x writers x rounds, and
// the preference scenario.
constexpr std::array<std::string_view, 7> kShapeNames{
    "2 readers, 1 writer, 2 rounds",
    "2 readers, 1 writer, 1 round",
    "1 reader, 2 writers, 2 rounds",
    "1 reader, 2 writers, 1 round",
    "3 readers, 1 writer, 1 round",
    "2 readers, 2 writers, 1 round",
    "writer preference",
};

// A build with RWDEMO_ONLY_SHAPE (a shape's name) compiles that shape alone: a
// weakened lock needs only the shape that shows its fault, and each shape
// left out saves its share of the compile time.
#ifdef RWDEMO_ONLY_SHAPE
constexpr std::string_view kOnlyShape = RWDEMO_ONLY_SHAPE;
static_assert(std::ranges::find(kShapeNames, kOnlyShape) != kShapeNames.end(),
              "RWDEMO_ONLY_SHAPE names no shape");
#else
constexpr std::string_view kOnlyShape;
#endif

// Adds shape AIndex, checked over TSuite, unless the build is for another
// shape alone; a shape left out is not even instantiated.
template <std::size_t AIndex, typename TSuite>
void AddShape(std::vector<TShape>& AShapes, rl::iteration_t AIterations, bool ABound) {
  if constexpr (kOnlyShape.empty() || kOnlyShape == kShapeNames[AIndex]) {
    AShapes.push_back(Shape<TSuite>(kShapeNames[AIndex].data(), AIterations, ABound));
  }
}

std::vector<TShape> Shapes() {
  std::vector<TShape> shapes;
  AddShape<0, TMixedSuite<TLock, 2, 1, 2>>(shapes, 300'000, false);
  AddShape<1, TMixedSuite<TLock, 2, 1, 1>>(shapes, 300'000, true);
  AddShape<2, TMixedSuite<TLock, 1, 2, 2>>(shapes, 300'000, false);
  AddShape<3, TMixedSuite<TLock, 1, 2, 1>>(shapes, 300'000, true);
  AddShape<4, TMixedSuite<TLock, 3, 1, 1>>(shapes, 300'000, false);
  AddShape<5, TMixedSuite<TLock, 2, 2, 1>>(shapes, 300'000, false);
  AddShape<6, TPreferenceSuite<TLock>>(shapes, 300'000, true);
  return shapes;
}

std::string_view VerdictName(rl::test_result_e AResult) {
  switch (AResult) {
    case rl::test_result_success:
      return "pass";
    case rl::test_result_data_race:
      return "data-race";
    case rl::test_result_deadlock:
      return "deadlock";
    case rl::test_result_livelock:
      return "livelock";
    case rl::test_result_user_assert_failed:
      return "assert";
    default:
      return "other";
  }
}

struct TOptions {
  std::string Expect = "pass";
  double IterationScale = 1;
  bool Bound = false;
  // The one shape to run (--shape), and the size of the table its caller
  // expects (--of).
  std::optional<std::size_t> Shape;
  std::size_t ShapeCount = 0;
};

// The verdict of one shape under one scheduler; prints its report.
std::string_view RunShape(const TShape& AShape, bool ABound, rl::iteration_t AIterations,
                          bool AExpectPass) {
  // Relacy replaces operator new while it runs: its history goes to a
  // stream on its own allocator.
  rl::ostringstream out;
  rl::test_params params;
  params.search_type = ABound ? rl::fair_context_bound_scheduler_type : rl::random_scheduler_type;
  params.iteration_count = AIterations;
  params.output_stream = &out;
  params.progress_stream = &out;
  params.execution_depth_limit = 20'000;
  const auto start = std::chrono::steady_clock::now();
  (ABound ? AShape.Bound : AShape.Random)(params);
  const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
  const std::string_view verdict = VerdictName(params.test_result);
  std::printf("  %-32s %-8s %10llu iterations %7.1f s  %s\n", AShape.Name,
              ABound ? "bound" : "random", static_cast<unsigned long long>(params.stop_iteration),
              taken.count(), std::string(verdict).c_str());
  std::fflush(stdout);
  if (verdict != "pass") {
    // The failing execution's history, shortened unless a failure was not
    // expected.
    const rl::string report = out.str();
    const std::size_t limit = AExpectPass ? report.size() : 2000;
    std::printf("%s\n", report.substr(0, limit).c_str());
  }
  return verdict;
}

int Run(const TOptions& AOptions) {
  const bool expectPass = AOptions.Expect == "pass";
  std::string_view verdict = "pass";
  std::vector<TShape> shapes = Shapes();
  if (AOptions.Shape) {
    if (shapes.size() != AOptions.ShapeCount || *AOptions.Shape >= shapes.size()) {
      std::fprintf(stderr, "FAIL: shape %zu of %zu asked for, but the table holds %zu shapes\n",
                   *AOptions.Shape, AOptions.ShapeCount, shapes.size());
      return 1;
    }
    shapes = {shapes[*AOptions.Shape]};
  }
  for (const TShape& shape : shapes) {
    const auto iterations = static_cast<rl::iteration_t>(static_cast<double>(shape.Iterations) *
                                                         AOptions.IterationScale);
    verdict = RunShape(shape, false, iterations, expectPass);
    if (verdict == "pass" && AOptions.Bound && shape.Bound != nullptr) {
      verdict = RunShape(shape, true, 0, expectPass);
    }
    if (verdict != "pass") {
      break;
    }
  }
  std::fflush(stdout);
  if (verdict != AOptions.Expect) {
    std::fprintf(stderr, "FAIL: verdict %s, expected %s\n", std::string(verdict).c_str(),
                 AOptions.Expect.c_str());
    return 1;
  }
  std::printf("verdict %s, as expected\n", std::string(verdict).c_str());
  return 0;
}

}  // namespace
}  // namespace rwdemo::model

// The lock's asserts report into the checker: a failed one ends the execution
// with a verdict and its history, instead of aborting the run.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's assert hook
extern "C" void __assert_fail(const char* AAssertion, const char* AFile, unsigned int ALine,
                              const char* AFunction) noexcept {
  if (rl::context::is_instance()) {
    rl::ctx().fail_test(AAssertion, rl::test_result_user_assert_failed,
                        rl::debug_info(AFunction, AFile, ALine));
  }
  std::fprintf(stderr, "%s:%u: %s: assertion failed: %s\n", AFile, ALine, AFunction, AAssertion);
  std::abort();
}

int main(int argc, char** argv) {
  rwdemo::model::TOptions options;
  // The full run (scripts/test) asks for more through the environment.
  options.IterationScale =
      rwdemo::test::PositiveFromEnvironment("RWDEMO_MEMORY_MODEL_SCALE").value_or(1);
  options.Bound = rwdemo::test::PositiveFromEnvironment("RWDEMO_MEMORY_MODEL_BOUND").has_value();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--expect" && i + 1 < argc) {
      options.Expect = argv[++i];
    } else if (arg == "--scale" && i + 1 < argc) {
      options.IterationScale = std::strtod(argv[++i], nullptr);
    } else if (arg == "--bound") {
      options.Bound = true;
    } else if (arg == "--shape" && i + 1 < argc) {
      options.Shape = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--of" && i + 1 < argc) {
      options.ShapeCount = std::strtoul(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--expect VERDICT] [--scale FACTOR] [--bound]"
                   " [--shape INDEX --of COUNT]\n",
                   argv[0]);
      return 2;
    }
  }
  return rwdemo::model::Run(options);
}
