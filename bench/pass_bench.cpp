// The work done while the store's lock is held: the writer's fill (10000
// draws and stores under one write token, the time every reader waits) and a
// reader's pass (read token, its section, 100 draws and copies). Each is set
// beside the same pass drawing from std::mt19937 through
// std::uniform_int_distribution, the generator a plain C++ program would use.
//
// The program's side runs the workers' own passes, as the program's cycle
// makes them (workers/program_cycle.h), so a change to a pass is measured the
// day it lands; the mt19937 side is the same loop with only the generator
// changed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "platform/random.h"
#include "shared/shared_data.h"
#include "workers/program_cycle.h"
#include "workers/reader_data.h"
#include "workers/worker_constants.h"

namespace rwdemo::bench {
namespace {

// One std::mt19937 per thread, like the program's own generators.
std::mt19937& ThreadMt19937() {
  thread_local std::mt19937 generator(static_cast<std::mt19937::result_type>(RandomSeed()));
  return generator;
}

// The writer's pass.
void FillWithProgramDraws(TSharedData& AStore) { ProgramCycle().WriterPass(0, AStore); }

// The same pass as a plain C++ program would draw: the generator and the
// distribution are set up once per pass, outside the loop.
void FillWithMt19937(TSharedData& AStore) {
  TWriteToken token(AStore);
  std::mt19937& generator = ThreadMt19937();
  std::uniform_int_distribution<std::int32_t> draw(kLowestValue, kValueLimit - 1);
  const std::int32_t count = token.GetCount();
  for (std::int32_t i = 0; i < count; ++i) {
    token.SetValue(i, static_cast<double>(draw(generator)));
  }
}

// A reader's pass.
void SampleWithProgramDraws(TSharedData& AStore, TReaderData& AData) {
  ProgramCycle().ReaderPass(AStore, AData);
}

void SampleWithMt19937(TSharedData& AStore, TReaderData& AData) {
  TReadToken token(AStore);
  const TReaderSectionGuard section(AData);
  std::mt19937& generator = ThreadMt19937();
  const std::int32_t count = token.GetCount();
  std::uniform_int_distribution<std::int32_t> draw(0, count - 1);
  for (double& sample : AData.FData) {
    sample = token.GetValue(draw(generator));
  }
}

template <void (*Fill)(TSharedData&)>
void BM_FillPass(benchmark::State& AState) {
  TSharedData store;
  for (auto _ : AState) {
    Fill(store);
    benchmark::ClobberMemory();
  }
  AState.SetItemsProcessed(AState.iterations() * TSharedData::kCount);
}
BENCHMARK(BM_FillPass<FillWithProgramDraws>)
    ->Name("BM_FillPass/program")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillPass<FillWithMt19937>)->Name("BM_FillPass/mt19937")->Unit(benchmark::kMicrosecond);

template <void (*Sample)(TSharedData&, TReaderData&)>
void BM_ReaderPass(benchmark::State& AState) {
  TSharedData store;
  TReaderData data(0);
  for (auto _ : AState) {
    Sample(store, data);
    benchmark::ClobberMemory();
  }
  AState.SetItemsProcessed(AState.iterations() * static_cast<std::int64_t>(kSamplesPerPass));
}
BENCHMARK(BM_ReaderPass<SampleWithProgramDraws>)->Name("BM_ReaderPass/program");
BENCHMARK(BM_ReaderPass<SampleWithMt19937>)->Name("BM_ReaderPass/mt19937");

}  // namespace
}  // namespace rwdemo::bench
