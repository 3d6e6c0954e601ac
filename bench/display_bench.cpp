// One display tick's text conversion: the 100 values of a reader's snapshot
// turned into the list's 100 lines, beside the C library's "%.15g" (the same
// 15 significant digits).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/float_to_text.h"
#include "platform/random.h"
#include "workers/reader_data.h"
#include "workers/worker_constants.h"

namespace rwdemo::bench {
namespace {

// A snapshot as the readers take it after a fill: whole numbers in range.
TSamples Snapshot() {
  TSamples values{};
  for (double& value : values) {
    value = RandomRange(kLowestValue, kValueLimit);
  }
  return values;
}

void BM_DisplayTickText(benchmark::State& AState) {
  const auto values = Snapshot();
  std::array<std::string, kSamplesPerPass> lines;
  for (auto _ : AState) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      lines[i] = FloatToStr(values[i]);
    }
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_DisplayTickText)->Name("BM_DisplayTickText/program");

void BM_DisplayTickTextPrintf(benchmark::State& AState) {
  const auto values = Snapshot();
  std::array<std::string, kSamplesPerPass> lines;
  for (auto _ : AState) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      std::array<char, 32> text{};
      const int length = std::snprintf(text.data(), text.size(), "%.15g", values[i]);
      lines[i].assign(text.data(), static_cast<std::size_t>(length));
    }
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_DisplayTickTextPrintf)->Name("BM_DisplayTickText/printf");

}  // namespace
}  // namespace rwdemo::bench
