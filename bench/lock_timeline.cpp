// Records a short run of the store's lock, as the workers use it, and writes
// the timeline of one writer pass for gnuplot (bench/lock_timeline.gp).
//
//   rwdemo_lock_timeline OUT_DIR [--fills N] [--every-us U]
//
// Ten readers sample back to back; the writer is woken every U microseconds
// (default 1000) for N fills (default 20). Every access is stamped as
// bench/lock_trace.h says. Of the writer's passes, the one with the largest
// batch of readers that saw it waiting and were let in when it ended is
// drawn, from a little before it asked to a little after its batch left.
//
// Writes OUT_DIR/timeline.dat (one block per kind of span: waiting, reading,
// waiting and reading in the batch, the batch's admissions, writer waiting,
// writing; one line per span: lane, start,
// end, in microseconds from the window's start), OUT_DIR/timeline.env (the
// window's marks for the plot) and prints the figures of every pass.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/lock_trace.h"

namespace rwdemo::bench {
namespace {

struct TOptions {
  std::filesystem::path OutDir;
  int Fills = 20;
  std::chrono::microseconds Every{1000};
};

// What one writer pass looked like from the trace.
struct TPassFigures {
  std::int32_t InsideWhenAsked = 0;       // readers holding a token when the writer asked
  std::vector<const TTraceEntry*> Batch;  // saw it waiting, let in when it ended
};

TPassFigures Figures(const TTrace& ATrace, std::size_t APass) {
  const TTraceEntry& write = ATrace.Writes[APass];
  TPassFigures figures;
  for (const TTraceEntry& read : ATrace.Reads) {
    if (read.Got <= write.Asked && read.GaveBack >= write.Asked) {
      ++figures.InsideWhenAsked;
    }
    if (EarliestPassSeen(ATrace, read) == static_cast<std::int32_t>(APass) &&
        read.Got >= write.GaveBack) {
      figures.Batch.push_back(&read);
    }
  }
  return figures;
}

// The end of the drawn window's pattern: the writer's release, or the last
// admission of its batch if later. Admissions, not departures: the scheduler
// may set a reader aside with its token held for milliseconds.
std::int64_t PatternEnd(const TTraceEntry& AWrite, const TPassFigures& AFigures) {
  std::int64_t end = AWrite.Released;
  for (const TTraceEntry* read : AFigures.Batch) {
    end = std::max(end, read->Got);
  }
  return end;
}

// Whether pass A shows the pattern better than pass B. It shows when the
// writer asked while readers were inside, at least three readers queued
// behind it, and all of it fits in a millisecond (on a machine with fewer
// cores than threads, a reader set aside by the scheduler can stretch it to
// many). Then the larger batch, then the shorter pattern.
bool Clearer(const TTrace& ATrace, std::size_t A, const TPassFigures& AFiguresA, std::size_t B,
             const TPassFigures& AFiguresB) {
  constexpr std::int64_t kReadableNs = 1'000'000;
  const auto length = [&](std::size_t APass, const TPassFigures& AFigures) {
    const TTraceEntry& write = ATrace.Writes[APass];
    return PatternEnd(write, AFigures) - write.Asked;
  };
  const auto shows = [&](std::size_t APass, const TPassFigures& AFigures) {
    return AFigures.InsideWhenAsked > 0 && AFigures.Batch.size() >= 3 &&
           length(APass, AFigures) <= kReadableNs;
  };
  if (shows(A, AFiguresA) != shows(B, AFiguresB)) {
    return shows(A, AFiguresA);
  }
  if (AFiguresA.Batch.size() != AFiguresB.Batch.size()) {
    return AFiguresA.Batch.size() > AFiguresB.Batch.size();
  }
  return length(A, AFiguresA) < length(B, AFiguresB);
}

double Micro(std::int64_t ANs) { return static_cast<double>(ANs) / 1000.0; }

void WriteTimeline(const TOptions& AOptions, const TTrace& ATrace, std::size_t APass,
                   const TPassFigures& AFigures) {
  const TTraceEntry& write = ATrace.Writes[APass];
  const std::int64_t batchEnd = PatternEnd(write, AFigures);
  const std::int64_t span = batchEnd - write.Asked;
  const std::int64_t from = write.Asked - span / 3;
  const std::int64_t to = batchEnd + span / 6;
  const auto inBatch = [&](const TTraceEntry& ARead) {
    return std::ranges::find(AFigures.Batch, &ARead) != AFigures.Batch.end();
  };

  std::ofstream data(AOptions.OutDir / "timeline.dat");
  const auto block = [&](std::string_view AKind, auto&& ASpans) {
    data << "# " << AKind << ": lane start_us end_us\n";
    ASpans([&](std::int32_t ALane, std::int64_t AStart, std::int64_t AEnd) {
      if (AEnd < from || AStart > to) {
        return;
      }
      data << ALane << ' ' << Micro(std::max(AStart, from) - from) << ' '
           << Micro(std::min(AEnd, to) - from) << '\n';
    });
    // gnuplot needs a point in every block it plots.
    data << "-1 0 0\n\n\n";
  };
  const auto reads = [&](bool ABatch, bool AWaiting) {
    return [&, ABatch, AWaiting](auto&& AEmit) {
      for (const TTraceEntry& read : ATrace.Reads) {
        if (inBatch(read) == ABatch) {
          AWaiting ? AEmit(read.Lane, read.Asked, read.Got)
                   : AEmit(read.Lane, read.Got, read.GaveBack);
        }
      }
    };
  };
  block("waiting", reads(false, true));
  block("reading", reads(false, false));
  block("batch waiting", reads(true, true));
  block("batch reading", reads(true, false));
  block("batch admitted", [&](auto&& AEmit) {
    for (const TTraceEntry* read : AFigures.Batch) {
      AEmit(read->Lane, read->Got, read->Got);
    }
  });
  block("writer waiting", [&](auto&& AEmit) {
    for (const TTraceEntry& entry : ATrace.Writes) {
      AEmit(kWriterLane, entry.Asked, entry.Got);
    }
  });
  block("writing", [&](auto&& AEmit) {
    for (const TTraceEntry& entry : ATrace.Writes) {
      AEmit(kWriterLane, entry.Got, entry.GaveBack);
    }
  });

  std::ofstream env(AOptions.OutDir / "timeline.env");
  env << "window_us=" << Micro(to - from) << "\nwriter_asks_us=" << Micro(write.Asked - from)
      << "\nwriter_ends_us=" << Micro(write.GaveBack - from) << "\nbatch=" << AFigures.Batch.size()
      << "\ninside=" << AFigures.InsideWhenAsked
      << "\nwriter_wait_us=" << Micro(write.Got - write.Asked) << "\npass=" << APass
      << "\npasses=" << ATrace.Writes.size() << '\n';
}

int Main(int argc, char** argv) {
  TOptions options;
  if (argc < 2) {
    std::cerr << "usage: rwdemo_lock_timeline OUT_DIR [--fills N] [--every-us U]\n";
    return 2;
  }
  options.OutDir = argv[1];
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const int value = std::stoi(argv[i + 1]);
    if (name == "--fills" && value > 0) {
      options.Fills = value;
    } else if (name == "--every-us" && value >= 0) {
      options.Every = std::chrono::microseconds{value};
    } else {
      std::cerr << "unknown option or bad value: " << name << ' ' << argv[i + 1] << '\n';
      return 2;
    }
  }
  std::filesystem::create_directories(options.OutDir);

  const TTrace trace = RecordFreeRun(options.Fills, options.Every);
  std::size_t chosen = 0;
  std::vector<TPassFigures> figures;
  std::cout << "pass  wait_us  write_us  inside_when_asked  batch\n";
  for (std::size_t pass = 0; pass < trace.Writes.size(); ++pass) {
    figures.push_back(Figures(trace, pass));
    const TTraceEntry& write = trace.Writes[pass];
    std::printf("%4zu %8.1f %9.1f %18d %6zu\n", pass, Micro(write.Got - write.Asked),
                Micro(write.GaveBack - write.Got), figures.back().InsideWhenAsked,
                figures.back().Batch.size());
    if (Clearer(trace, pass, figures.back(), chosen, figures[chosen])) {
      chosen = pass;
    }
  }
  std::cout << "reader passes: " << trace.Reads.size() << "; drawn: writer pass " << chosen << '\n';
  WriteTimeline(options, trace, chosen, figures[chosen]);
  return 0;
}

}  // namespace
}  // namespace rwdemo::bench

int main(int argc, char** argv) { return rwdemo::bench::Main(argc, argv); }
