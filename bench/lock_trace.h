// A recorder for the store's lock as the workers use it: the harness makes
// each pass the way a worker does (a token made, the pass, the token's end) and
// stamps, on a monotonic clock, when the thread asked for its token, got it,
// and gave it back. Nothing of it is in the program: the stamps sit around the
// store's calls, in the caller.
//
// Where each stamp is taken decides what the trace can prove:
//   Asked     before the token is made               (at or before the request)
//   Got       once its constructor returned          (at or after the grant)
//   GaveBack  at the end of the token's scope        (at or before the release)
//   Released  after its destructor returned          (at or after the release)
// So [Got, GaveBack] lies inside the time the token was really held, and a
// check may conclude from the stamps only what these bounds allow. The steady
// clock is one clock for the whole machine, so two stamps that the lock's
// hand-over orders between threads are in that order in time too.
//
// A reader also looks at the lock just before it asks (Checked, then
// IsWriterPending(), then Asked): if it saw a writer waiting or writing, its
// request was made after that writer's, which no stamp alone could show.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "platform/latch.h"
#include "shared/shared_data.h"
#include "tests/shared_data_test_peer.h"
#include "workers/passes.h"
#include "workers/worker_constants.h"

namespace rwdemo::bench {

// Nanoseconds since the recorder's start, on the steady (monotonic) clock.
class TTraceClock {
 public:
  [[nodiscard]] std::int64_t Now() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                FStart)
        .count();
  }

 private:
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
};

// Lanes 0 to kReaderCount - 1 are the readers; the writer's lane follows.
inline constexpr std::int32_t kWriterLane = kReaderCount;

// One access to the store: a reader's pass or the writer's fill.
struct TTraceEntry {
  std::int32_t Lane = 0;
  bool Write = false;
  // Readers: the lock showed a writer waiting or writing just before Asked.
  bool SawWriterPending = false;
  // Readers: the writer's pass (its number among the writer's entries) this
  // reader was seen queued behind, by a harness that watched the lock while
  // nobody else could be admitted; -1 when not watched.
  std::int32_t WitnessedQueuedBehind = -1;
  std::int64_t Checked = 0;  // readers: before looking at the lock
  std::int64_t Asked = 0;
  std::int64_t Got = 0;
  std::int64_t GaveBack = 0;
  std::int64_t Released = 0;
};

// A reader's pass, stamped: SamplePass into ASamples, then AWhileHeld() (the
// harness's hook, e.g. to hold the token until told) before giving back.
template <class TWhileHeld>
TTraceEntry TracedSample(TSharedData& AStore, const TTraceClock& AClock, std::int32_t ALane,
                         std::span<double, kSamplesPerPass> ASamples, TWhileHeld&& AWhileHeld) {
  TTraceEntry entry;
  entry.Lane = ALane;
  entry.Checked = AClock.Now();
  entry.SawWriterPending = TSharedDataTestPeer::Lock(AStore).IsWriterPending();
  entry.Asked = AClock.Now();
  {
    const TReadToken token(AStore);
    entry.Got = AClock.Now();
    SamplePass(token, ASamples);
    AWhileHeld();
    entry.GaveBack = AClock.Now();
  }
  entry.Released = AClock.Now();
  return entry;
}

inline TTraceEntry TracedSample(TSharedData& AStore, const TTraceClock& AClock, std::int32_t ALane,
                                std::span<double, kSamplesPerPass> ASamples) {
  return TracedSample(AStore, AClock, ALane, ASamples, [] {});
}

// The writer's fill, stamped.
inline TTraceEntry TracedFill(TSharedData& AStore, const TTraceClock& AClock) {
  TTraceEntry entry;
  entry.Lane = kWriterLane;
  entry.Write = true;
  entry.Checked = entry.Asked = AClock.Now();
  {
    TWriteToken token(AStore);
    entry.Got = AClock.Now();
    FillPass(token);
    entry.GaveBack = AClock.Now();
  }
  entry.Released = AClock.Now();
  return entry;
}

// A whole run's entries split by kind, the writer's in the order it made them.
struct TTrace {
  std::vector<TTraceEntry> Reads;
  std::vector<TTraceEntry> Writes;

  void Add(std::span<const TTraceEntry> AEntries) {
    for (const TTraceEntry& entry : AEntries) {
      (entry.Write ? Writes : Reads).push_back(entry);
    }
    std::ranges::sort(Writes, {}, &TTraceEntry::Asked);
  }
};

// A free run of the store's lock: ten readers sample back to back while the
// writer makes AFills fills, AEvery apart (back to back when zero). Each
// thread stamps into a lane of its own, so the harness shares nothing between
// threads but the store; the joins hand the lanes to the caller.
inline TTrace RecordFreeRun(int AFills, std::chrono::microseconds AEvery = {}) {
  auto store = std::make_unique<TSharedData>();
  const TTraceClock clock;
  std::array<std::vector<TTraceEntry>, kWriterLane + 1> lanes;
  std::atomic<bool> writerDone{false};
  TLatch start(kReaderCount + 1);
  {
    std::vector<std::jthread> threads;
    threads.reserve(kWriterLane + 1);
    for (std::int32_t lane = 0; lane < kReaderCount; ++lane) {
      threads.emplace_back([&, lane] {
        auto& entries = lanes[static_cast<std::size_t>(lane)];
        // Room for a long run up front: a reallocation would stall this
        // reader in the middle of the timeline.
        entries.reserve(1U << 16U);
        std::array<double, kSamplesPerPass> samples{};
        start.ArriveAndWait();
        // Relaxed: the flag only ends the loop; the join orders the lanes.
        while (!writerDone.load(std::memory_order_relaxed)) {
          entries.push_back(TracedSample(*store, clock, lane, samples));
        }
      });
    }
    threads.emplace_back([&] {
      start.ArriveAndWait();
      for (int fill = 0; fill < AFills; ++fill) {
        if (AEvery.count() > 0) {
          std::this_thread::sleep_for(AEvery);
        }
        lanes[kWriterLane].push_back(TracedFill(*store, clock));
      }
      writerDone.store(true, std::memory_order_relaxed);
    });
  }  // joins every thread
  TTrace trace;
  for (const auto& lane : lanes) {
    trace.Add(lane);
  }
  return trace;
}

// The writer's pass a reader saw waiting or writing, as far as the stamps
// tell: the first pass still unreleased when the reader looked (Released at
// or after Checked). The pass it saw may be a later one, never an earlier one.
// -1 if the reader saw none, or no pass fits.
inline std::int32_t EarliestPassSeen(const TTrace& ATrace, const TTraceEntry& ARead) {
  if (!ARead.SawWriterPending) {
    return -1;
  }
  const auto pass = std::ranges::find_if(
      ATrace.Writes, [&](const TTraceEntry& AWrite) { return AWrite.Released >= ARead.Checked; });
  if (pass == ATrace.Writes.end() || pass->Asked > ARead.Asked) {
    return -1;
  }
  return static_cast<std::int32_t>(pass - ATrace.Writes.begin());
}

}  // namespace rwdemo::bench
