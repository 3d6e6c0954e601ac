// One contention run: ten readers and one writer share a store of 10000
// values under one lock for a set time, the way the program's workers do, and
// every wait for the lock is timed from asking to grant.
//
// The writer stamps each fill into every value it stores; a reader checks
// that the 100 values of one pass carry one stamp. A pass that sees two was
// let in while a fill was half done: a torn pass, which no lock may allow.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench/latency_histogram.h"

namespace rwdemo::bench {

struct TContentionMode {
  std::string Name;
  std::string Description;
  // Pause before each reader pass; zero passes back to back.
  std::chrono::microseconds ReaderPause;
  // Pause after each fill; zero refills back to back.
  std::chrono::microseconds WriterPause;
  // Also time each reader wait without the time the reader spent runnable
  // but not running (costs two system calls per pass).
  bool SplitRunQueueDelay = false;
};

// The three modes: readers back to back with the writer woken every 1 ms; the
// writer refilling back to back (readers still back to back; reader waits
// also split from the time spent waiting for a CPU); the program's own 10 ms
// readers with the writer woken every 1 ms.
const std::vector<TContentionMode>& ContentionModes();

struct TContentionResult {
  std::vector<std::uint64_t> WriterWaitsNs;  // one per fill, in order
  std::vector<std::uint64_t> WriterHoldsNs;  // each fill's time under the lock
  TLatencyHistogram ReaderWaitsNs;
  // The same waits less the reader's time waiting for a CPU, in the modes
  // that split it out; empty otherwise.
  TLatencyHistogram ReaderLockWaitsNs;
  std::uint64_t ReaderPasses = 0;
  std::uint64_t Fills = 0;
  std::uint64_t TornPasses = 0;
  double Seconds = 0;

  // Adds another run of the same lock and mode.
  void Merge(const TContentionResult& AOther);
};

struct TLockUnderTest {
  std::string Name;
  std::function<TContentionResult(const TContentionMode&, std::chrono::milliseconds)> Run;
};

// The store's lock first, then its peers.
const std::vector<TLockUnderTest>& LocksUnderTest();

}  // namespace rwdemo::bench
