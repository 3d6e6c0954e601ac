// Uncontended cost of taking and giving back each lock once, on one thread:
// the store's read and write tokens against the peers' read and write locks,
// and the floor that any reader count needs, two atomic read-modify-writes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>

#include "bench/lock_peers.h"
#include "shared/shared_data.h"

namespace rwdemo::bench {
namespace {

void BM_ReadToken(benchmark::State& AState) {
  TSharedData store;
  for (auto _ : AState) {
    TReadToken token(store);
    benchmark::DoNotOptimize(token);
  }
}
BENCHMARK(BM_ReadToken);

void BM_WriteToken(benchmark::State& AState) {
  TSharedData store;
  for (auto _ : AState) {
    TWriteToken token(store);
    benchmark::DoNotOptimize(token);
  }
}
BENCHMARK(BM_WriteToken);

template <class TLock>
void BM_ReadLock(benchmark::State& AState) {
  TLock lock;
  for (auto _ : AState) {
    const std::shared_lock guard(lock);
    benchmark::DoNotOptimize(&lock);
  }
  AState.SetLabel(TLock::Name);
}
BENCHMARK(BM_ReadLock<TStoreLock>);
BENCHMARK(BM_ReadLock<TStdSharedMutex>);
BENCHMARK(BM_ReadLock<TGlibcWriterPrefRwlock>);
BENCHMARK(BM_ReadLock<TQtReadWriteLock>);
BENCHMARK(BM_ReadLock<TAbslMutex>);

template <class TLock>
void BM_WriteLock(benchmark::State& AState) {
  TLock lock;
  for (auto _ : AState) {
    const std::unique_lock guard(lock);
    benchmark::DoNotOptimize(&lock);
  }
  AState.SetLabel(TLock::Name);
}
BENCHMARK(BM_WriteLock<TStoreLock>);
BENCHMARK(BM_WriteLock<TStdSharedMutex>);
BENCHMARK(BM_WriteLock<TGlibcWriterPrefRwlock>);
BENCHMARK(BM_WriteLock<TQtReadWriteLock>);
BENCHMARK(BM_WriteLock<TAbslMutex>);

// What any lock that counts its readers pays at least: one atomic increment
// to enter and one decrement to leave.
void BM_TwoAtomicRmw(benchmark::State& AState) {
  std::atomic<std::uint32_t> readers{0};
  for (auto _ : AState) {
    readers.fetch_add(1, std::memory_order_acquire);
    readers.fetch_sub(1, std::memory_order_release);
  }
  benchmark::DoNotOptimize(readers.load());
}
BENCHMARK(BM_TwoAtomicRmw);

}  // namespace
}  // namespace rwdemo::bench
