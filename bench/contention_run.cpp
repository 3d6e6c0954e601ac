/*
 * Measures one lock type under load: Run starts the readers and one writer on a shared array, lets
 * them work for the given time, joins them and adds up their figures. The writer marks a whole
 * fill with one stamp, and a reader that finds two stamps in its samples has overlapped a fill.
 * Threads record into separate tallies or the result's writer fields, so the figures need no lock
 * as long as they are read after the join.
 */
#include "bench/contention_run.h"

#include <array>
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "bench/lock_peers.h"
#include "bench/run_queue_clock.h"
#include "platform/latch.h"
#include "platform/random.h"
#include "shared/shared_data.h"
#include "workers/worker_constants.h"

namespace rwdemo::bench {
namespace {

using TClock = std::chrono::steady_clock;

// The program's own shape: its store size, readers, samples and value range.
constexpr std::int32_t kCount = TSharedData::kCount;
constexpr auto kReaders = static_cast<std::size_t>(kReaderCount);
constexpr std::size_t kSamples = kSamplesPerPass;
constexpr std::int32_t kLowest = kLowestValue;
constexpr std::int32_t kLimit = kValueLimit;
// Each stored value is stamp * kStampUnit + (draw - kLowest): exact in a
// double for any stamp below 2^40, and the stamp is the value's high bits.
constexpr double kStampUnit = 2048;
// 2048 is 2 to the power 11, so the shift drops the draw: stamp 3 with offset 5 is stored as 6149,
// and 6149 >> 11 is 3. This holds only while draw - kLowest stays below 2048.
constexpr unsigned kStampShift = 11;

std::uint64_t Nanoseconds(TClock::duration ADuration) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(ADuration).count());
}

template <class TLock>
struct TStore {
  // Separate 64-byte blocks keep writes to the lock's state from disturbing the cache line of the
  // first values.
  alignas(64) TLock Lock;
  alignas(64) std::array<double, kCount> Values{};
};

struct TReaderTally {
  TLatencyHistogram Waits;
  TLatencyHistogram LockWaits;
  std::uint64_t Passes = 0;
  std::uint64_t Torn = 0;
};

template <class TLock>
void ReaderLoop(TStore<TLock>& AStore, const TContentionMode& AMode, TLatch& AStart,
                const std::atomic<bool>& AStop, TReaderTally& ATally) {
  std::mutex section;  // the reader's own buffer lock, as in the program
  std::array<double, kSamples> buffer{};
  const TRunQueueClock runQueue;
  AStart.ArriveAndWait();
  while (!AStop.load(std::memory_order_relaxed)) {
    if (AMode.ReaderPause.count() > 0) {
      std::this_thread::sleep_for(AMode.ReaderPause);
    }
    const std::uint64_t queuedBefore = AMode.SplitRunQueueDelay ? runQueue.WaitedNs() : 0;
    const TClock::time_point asked = TClock::now();
    {
      const std::shared_lock token(AStore.Lock);
      const std::uint64_t waited = Nanoseconds(TClock::now() - asked);
      ATally.Waits.Add(waited);
      if (AMode.SplitRunQueueDelay) {
        const std::uint64_t queued = runQueue.WaitedNs() - queuedBefore;
        // The queue time is read outside both ends of the timed wait, so it can exceed it: 900 ns
        // waited and 1000 ns queued count as 0, where the unsigned subtraction would wrap.
        ATally.LockWaits.Add(waited > queued ? waited - queued : 0);
      }
      const std::lock_guard guard(section);
      TRandomDraws draws;
      for (double& sample : buffer) {
        sample = AStore.Values[static_cast<std::size_t>(draws.Range(0, kCount))];
      }
    }
    // Checked after the lock is given back, so the check costs no hold time.
    const std::uint64_t stamp = static_cast<std::uint64_t>(buffer[0]) >> kStampShift;
    // The store starts at zero, so a pass before the first fill sees stamp 0 throughout and counts
    // as whole. The break counts a torn pass once, however many samples differ.
    for (const double sample : buffer) {
      if ((static_cast<std::uint64_t>(sample) >> kStampShift) != stamp) {
        ++ATally.Torn;
        break;
      }
    }
    ++ATally.Passes;
  }
}

template <class TLock>
void WriterLoop(TStore<TLock>& AStore, const TContentionMode& AMode, TLatch& AStart,
                const std::atomic<bool>& AStop, TContentionResult& AResult) {
  AStart.ArriveAndWait();
  // Stamps start at 1 so that the first fill differs from the zeroed store.
  for (std::uint64_t stamp = 1; !AStop.load(std::memory_order_relaxed); ++stamp) {
    if (AMode.WriterPause.count() > 0) {
      std::this_thread::sleep_for(AMode.WriterPause);
    }
    const double base = static_cast<double>(stamp) * kStampUnit - kLowest;
    const TClock::time_point asked = TClock::now();
    TClock::time_point granted;
    {
      const std::unique_lock token(AStore.Lock);
      granted = TClock::now();
      TRandomDraws draws;
      for (double& value : AStore.Values) {
        value = base + draws.Range(kLowest, kLimit);
      }
    }
    // Recorded after the lock is released, so a growing vector does not lengthen the hold; the
    // hold time includes the unlock itself.
    AResult.WriterHoldsNs.push_back(Nanoseconds(TClock::now() - granted));
    AResult.WriterWaitsNs.push_back(Nanoseconds(granted - asked));
  }
}

template <class TLock>
TContentionResult Run(const TContentionMode& AMode, std::chrono::milliseconds ADuration) {
  auto store = std::make_unique<TStore<TLock>>();
  std::array<TReaderTally, kReaders> tallies;
  TContentionResult result;
  // Room for two fills per millisecond, so 2000 ms reserves 4016 entries; a faster writer just
  // makes the vector grow.
  result.WriterWaitsNs.reserve(static_cast<std::size_t>(ADuration.count()) * 2 + 16);
  result.WriterHoldsNs.reserve(result.WriterWaitsNs.capacity());
  std::atomic<bool> stop{false};
  // The readers, the writer and this thread all arrive here, so no thread starts work while others
  // are still being created.
  TLatch start(kReaders + 2);
  TClock::time_point began;
  {
    std::vector<std::jthread> threads;
    threads.reserve(tallies.size() + 1);
    for (TReaderTally& tally : tallies) {
      threads.emplace_back([&, &tally = tally] { ReaderLoop(*store, AMode, start, stop, tally); });
    }
    threads.emplace_back([&] { WriterLoop(*store, AMode, start, stop, result); });
    start.ArriveAndWait();
    began = TClock::now();
    std::this_thread::sleep_for(ADuration);
    stop.store(true, std::memory_order_relaxed);
    result.Seconds = std::chrono::duration<double>(TClock::now() - began).count();
  }  // joins every thread
  for (const TReaderTally& tally : tallies) {
    result.ReaderWaitsNs.Merge(tally.Waits);
    result.ReaderLockWaitsNs.Merge(tally.LockWaits);
    result.ReaderPasses += tally.Passes;
    result.TornPasses += tally.Torn;
  }
  result.Fills = result.WriterWaitsNs.size();
  return result;
}

template <class TLock>
TLockUnderTest Entry() {
  return {TLock::Name, &Run<TLock>};
}

}  // namespace

const std::vector<TContentionMode>& ContentionModes() {
  using std::chrono::microseconds;
  static const std::vector<TContentionMode> modes{
      {"writer_every_1ms", "readers back to back, writer woken every 1 ms", microseconds{0},
       microseconds{1000}},
      {"writer_back_to_back", "readers and writer both back to back", microseconds{0},
       microseconds{0}, true},
      {"readers_10ms", "readers pausing 10 ms (the program), writer woken every 1 ms",
       microseconds{10000}, microseconds{1000}},
  };
  return modes;
}

// TStoreLock stays first: with no lock named on the command line, the ratios are taken of the
// first entry.
const std::vector<TLockUnderTest>& LocksUnderTest() {
  static const std::vector<TLockUnderTest> locks{
      Entry<TStoreLock>(),       Entry<TStdSharedMutex>(), Entry<TGlibcWriterPrefRwlock>(),
      Entry<TQtReadWriteLock>(), Entry<TAbslMutex>(),
  };
  return locks;
}

// Seconds add up along with the counts, so rates stay averages: two rounds of 2 s with 100 fills
// each give 200 / 4 = 50 per second.
void TContentionResult::Merge(const TContentionResult& AOther) {
  WriterWaitsNs.insert(WriterWaitsNs.end(), AOther.WriterWaitsNs.begin(),
                       AOther.WriterWaitsNs.end());
  WriterHoldsNs.insert(WriterHoldsNs.end(), AOther.WriterHoldsNs.begin(),
                       AOther.WriterHoldsNs.end());
  ReaderWaitsNs.Merge(AOther.ReaderWaitsNs);
  ReaderLockWaitsNs.Merge(AOther.ReaderLockWaitsNs);
  ReaderPasses += AOther.ReaderPasses;
  Fills += AOther.Fills;
  TornPasses += AOther.TornPasses;
  Seconds += AOther.Seconds;
}

}  // namespace rwdemo::bench
