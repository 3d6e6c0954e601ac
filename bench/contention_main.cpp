// rwdemo_contention: ten readers and one writer on each lock in turn, in one
// process, in each mode; prints wait percentiles, throughput and torn passes,
// then the store's lock as a ratio of each peer.
//
//   rwdemo_contention [--seconds S] [--rounds N] [--mode NAME]... [--lock NAME]...
//                     [--csv FILE] [--samples DIR]
//
// --seconds  run time per lock, mode and round (default 2)
// --rounds   the locks take turns this many times; results add up (default 1)
// --mode     run only the named modes (default all)
// --lock     run only the named locks (default all; the first one named is
//            the one the ratios are taken of)
// --csv      also write one line per mode and lock to FILE
// --samples  write every writer wait (ns, one per line) to DIR/<mode>_<lock>.txt
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/contention_run.h"

namespace rwdemo::bench {
namespace {

struct TOptions {
  double Seconds = 2;
  int Rounds = 1;
  std::vector<std::string> Modes;
  std::vector<std::string> Locks;
  std::string CsvPath;
  std::string SamplesDir;
};

// Thrown once the usage has been printed; main turns it into exit status 2.
struct TUsageShown {};

[[noreturn]] void Usage(const char* AProblem) {
  std::cerr << "rwdemo_contention: " << AProblem
            << "\nusage: rwdemo_contention [--seconds S] [--rounds N] [--mode NAME]..."
               " [--lock NAME]... [--csv FILE] [--samples DIR]\nmodes:";
  for (const TContentionMode& mode : ContentionModes()) {
    std::cerr << ' ' << mode.Name;
  }
  std::cerr << "\nlocks:";
  for (const TLockUnderTest& lock : LocksUnderTest()) {
    std::cerr << ' ' << lock.Name;
  }
  std::cerr << '\n';
  throw TUsageShown{};
}

TOptions ParseOptions(int AArgc, char** AArgv) {
  TOptions options;
  for (int i = 1; i < AArgc; ++i) {
    const std::string flag = AArgv[i];
    if (flag == "--help" || flag == "-h") {
      Usage("measures ten readers and one writer on each lock in turn");
    }
    if (i + 1 >= AArgc) {
      Usage("missing value");
    }
    const std::string value = AArgv[++i];
    if (flag == "--seconds") {
      options.Seconds = std::stod(value);
    } else if (flag == "--rounds") {
      options.Rounds = std::stoi(value);
    } else if (flag == "--mode") {
      options.Modes.push_back(value);
    } else if (flag == "--lock") {
      options.Locks.push_back(value);
    } else if (flag == "--csv") {
      options.CsvPath = value;
    } else if (flag == "--samples") {
      options.SamplesDir = value;
    } else {
      Usage("unknown option");
    }
  }
  if (options.Seconds <= 0 || options.Rounds < 1) {
    Usage("--seconds and --rounds must be positive");
  }
  for (const std::string& name : options.Locks) {
    const auto& all = LocksUnderTest();
    if (std::none_of(all.begin(), all.end(),
                     [&](const TLockUnderTest& lock) { return lock.Name == name; })) {
      Usage("unknown lock");
    }
  }
  return options;
}

// The locks to run, in the order given (the store's lock first by default).
std::vector<TLockUnderTest> ChosenLocks(const TOptions& AOptions) {
  if (AOptions.Locks.empty()) {
    return LocksUnderTest();
  }
  std::vector<TLockUnderTest> chosen;
  for (const std::string& name : AOptions.Locks) {
    for (const TLockUnderTest& lock : LocksUnderTest()) {
      if (lock.Name == name) {
        chosen.push_back(lock);
      }
    }
  }
  return chosen;
}

// The figures of one lock in one mode, in microseconds and per second.
struct TSummary {
  std::string Lock;
  double WriterP50 = 0;
  double WriterP99 = 0;
  double WriterMax = 0;
  double HoldP99 = 0;
  double ReaderP99 = 0;
  double ReaderMax = 0;
  double ReaderLockMax = -1;  // negative: not measured in this mode
  double PassesPerSecond = 0;
  double FillsPerSecond = 0;
  std::uint64_t Fills = 0;
  std::uint64_t Torn = 0;
};

double Microseconds(std::uint64_t ANanoseconds) { return static_cast<double>(ANanoseconds) / 1e3; }

// Nearest rank over the exact waits.
std::uint64_t Percentile(std::vector<std::uint64_t> AValues, double AQuantile) {
  if (AValues.empty()) {
    return 0;
  }
  std::sort(AValues.begin(), AValues.end());
  const auto rank =
      static_cast<std::size_t>(AQuantile * static_cast<double>(AValues.size()) + 0.999999);
  return AValues[std::clamp<std::size_t>(rank, 1, AValues.size()) - 1];
}

TSummary Summarise(const std::string& ALock, const TContentionResult& AResult) {
  TSummary summary;
  summary.Lock = ALock;
  summary.WriterP50 = Microseconds(Percentile(AResult.WriterWaitsNs, 0.50));
  summary.WriterP99 = Microseconds(Percentile(AResult.WriterWaitsNs, 0.99));
  summary.WriterMax = Microseconds(Percentile(AResult.WriterWaitsNs, 1.0));
  summary.HoldP99 = Microseconds(Percentile(AResult.WriterHoldsNs, 0.99));
  summary.ReaderP99 = Microseconds(AResult.ReaderWaitsNs.Percentile(0.99));
  summary.ReaderMax = Microseconds(AResult.ReaderWaitsNs.Max());
  if (AResult.ReaderLockWaitsNs.Count() != 0) {
    summary.ReaderLockMax = Microseconds(AResult.ReaderLockWaitsNs.Max());
  }
  summary.PassesPerSecond = static_cast<double>(AResult.ReaderPasses) / AResult.Seconds;
  summary.FillsPerSecond = static_cast<double>(AResult.Fills) / AResult.Seconds;
  summary.Fills = AResult.Fills;
  summary.Torn = AResult.TornPasses;
  return summary;
}

void PrintTable(const TContentionMode& AMode, const TOptions& AOptions,
                const std::vector<TSummary>& ASummaries) {
  std::printf("\n== %s: %s (%.1f s per lock x %d rounds)\n", AMode.Name.c_str(),
              AMode.Description.c_str(), AOptions.Seconds, AOptions.Rounds);
  std::printf("%-18s %7s %9s %9s %9s %9s %9s %9s %10s %8s %4s\n", "lock", "fills", "w.p50 us",
              "w.p99 us", "w.max us", "hold p99", "r.p99 us", "r.max us", "passes/s", "fills/s",
              "torn");
  for (const TSummary& s : ASummaries) {
    std::printf("%-18s %7llu %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %10.0f %8.0f %4llu\n",
                s.Lock.c_str(), static_cast<unsigned long long>(s.Fills), s.WriterP50, s.WriterP99,
                s.WriterMax, s.HoldP99, s.ReaderP99, s.ReaderMax, s.PassesPerSecond,
                s.FillsPerSecond, static_cast<unsigned long long>(s.Torn));
  }
  if (ASummaries.front().ReaderLockMax >= 0) {
    std::printf("longest reader wait less its time runnable but waiting for a CPU:");
    for (const TSummary& s : ASummaries) {
      std::printf(" %s %.1f us;", s.Lock.c_str(), s.ReaderLockMax);
    }
    std::printf("\n");
  }
  // The store's lock over each peer: below 1 is better for waits, above 1 for passes.
  const TSummary& store = ASummaries.front();
  std::printf("%-18s %10s %10s %10s %11s\n", (store.Lock + " / peer").c_str(), "w.p99", "w.max",
              "r.max", "passes/s");
  for (std::size_t i = 1; i < ASummaries.size(); ++i) {
    const TSummary& peer = ASummaries[i];
    std::printf("%-18s %10.2f %10.2f %10.2f %11.2f\n", peer.Lock.c_str(),
                store.WriterP99 / peer.WriterP99, store.WriterMax / peer.WriterMax,
                store.ReaderMax / peer.ReaderMax, store.PassesPerSecond / peer.PassesPerSecond);
  }
  std::fflush(stdout);
}

void WriteSamples(const std::string& ADir, const std::string& AMode, const std::string& ALock,
                  const std::vector<std::uint64_t>& AWaits) {
  std::filesystem::create_directories(ADir);
  std::ofstream out(std::filesystem::path(ADir) / (AMode + "_" + ALock + ".txt"));
  for (const std::uint64_t wait : AWaits) {
    out << wait << '\n';
  }
}

int Main(int AArgc, char** AArgv) {
  const TOptions options = ParseOptions(AArgc, AArgv);
  const auto duration = std::chrono::milliseconds(static_cast<long>(options.Seconds * 1000));
  std::ofstream csv;
  if (!options.CsvPath.empty()) {
    csv.open(options.CsvPath);
    csv << "mode,lock,seconds,fills,writer_p50_us,writer_p99_us,writer_max_us,hold_p99_us,"
           "reader_p99_us,"
           "reader_max_us,reader_lock_max_us,reader_passes_per_s,fills_per_s,torn_passes\n";
  }
  const std::vector<TLockUnderTest> locks = ChosenLocks(options);
  bool torn = false;
  for (const TContentionMode& mode : ContentionModes()) {
    if (!options.Modes.empty() &&
        std::find(options.Modes.begin(), options.Modes.end(), mode.Name) == options.Modes.end()) {
      continue;
    }
    // Rounds go round all the locks, so a burst of load elsewhere on the
    // machine falls on every lock alike rather than on one.
    std::map<std::string, TContentionResult> results;
    for (int round = 0; round < options.Rounds; ++round) {
      for (const TLockUnderTest& lock : locks) {
        results[lock.Name].Merge(lock.Run(mode, duration));
      }
    }
    std::vector<TSummary> summaries;
    for (const TLockUnderTest& lock : locks) {
      const TContentionResult& result = results[lock.Name];
      summaries.push_back(Summarise(lock.Name, result));
      torn = torn || result.TornPasses != 0;
      if (!options.SamplesDir.empty()) {
        WriteSamples(options.SamplesDir, mode.Name, lock.Name, result.WriterWaitsNs);
      }
    }
    PrintTable(mode, options, summaries);
    for (const TSummary& s : summaries) {
      if (csv.is_open()) {
        csv << mode.Name << ',' << s.Lock << ',' << options.Seconds * options.Rounds << ','
            << s.Fills << ',' << s.WriterP50 << ',' << s.WriterP99 << ',' << s.WriterMax << ','
            << s.HoldP99 << ',' << s.ReaderP99 << ',' << s.ReaderMax << ',' << s.ReaderLockMax
            << ',' << s.PassesPerSecond << ',' << s.FillsPerSecond << ',' << s.Torn << '\n';
      }
    }
  }
  if (torn) {
    std::cerr << "rwdemo_contention: TORN PASSES SEEN: a lock let a reader in during a fill\n";
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace rwdemo::bench

int main(int argc, char** argv) {
  try {
    return rwdemo::bench::Main(argc, argv);
  } catch (const rwdemo::bench::TUsageShown&) {
    return 2;
  }
}
