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
// Every lane is drawn without a gap from its thread's first stamp to its
// last: asking and waiting, let in but not yet running, holding the token,
// giving it back, and the time between passes. Only a thread that has not
// started or has already ended leaves its lane blank.
//
// Writes OUT_DIR/timeline.dat (one block per kind of span, in the order of
// TSpanKind; one line per span: lane, start, end, in microseconds from the
// window's start), OUT_DIR/timeline.env (the window's marks for the plot) and
// prints the figures of every pass.
#include <algorithm>
#include <array>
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
  // Readers that may have been inside when the writer asked: let in before
  // the writer got in (so before it asked, since an asking writer bars new
  // readers) and not yet released when it asked. The stamps bound the ask
  // and each release only from one side, so this is an upper bound; it
  // counts readers let in but not yet running, which the writer waits for
  // just the same. One per lane: a reader's next pass can only have got in
  // before the writer's ask if the pass before it had left.
  std::int32_t InsideWhenAsked = 0;
  std::vector<const TTraceEntry*> Batch;  // saw it waiting, let in when it ended
};

TPassFigures Figures(const TTrace& ATrace, std::size_t APass) {
  const TTraceEntry& write = ATrace.Writes[APass];
  TPassFigures figures;
  std::array<bool, kReaderCount> inside{};
  for (const TTraceEntry& read : ATrace.Reads) {
    if (read.Got < write.Got && read.Released > write.Asked) {
      inside[static_cast<std::size_t>(read.Lane)] = true;
    }
    if (EarliestPassSeen(ATrace, read) == static_cast<std::int32_t>(APass) &&
        read.Got >= write.GaveBack) {
      figures.Batch.push_back(&read);
    }
  }
  figures.InsideWhenAsked = static_cast<std::int32_t>(std::ranges::count(inside, true));
  return figures;
}

// The writer's pass whose end let a queued reader in: the last one to have
// begun giving back before the reader's Got, provided the reader saw a writer
// pending no later than that pass. nullptr for a reader not seen queued.
const TTraceEntry* AdmittingPass(const TTrace& ATrace, const TTraceEntry& ARead) {
  const std::int32_t seen = EarliestPassSeen(ATrace, ARead);
  if (seen < 0) {
    return nullptr;
  }
  const auto after = std::ranges::upper_bound(ATrace.Writes, ARead.Got, {}, &TTraceEntry::GaveBack);
  const auto pass = static_cast<std::int32_t>(after - ATrace.Writes.begin()) - 1;
  return pass >= seen ? &ATrace.Writes[static_cast<std::size_t>(pass)] : nullptr;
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

// The kinds of span drawn, one data block each, in this order; the plot's
// legend follows it.
enum class TSpanKind : std::uint8_t {
  Waiting,          // asked, not let in yet (when not seen queued: for the lock or for a CPU)
  LetInNotRunning,  // let in by a writer's release, waiting for a CPU
  Reading,
  BatchWaiting,  // in the drawn pass's batch: queued behind it
  BatchLetIn,    // in the batch: let in by its release, waiting for a CPU
  BatchReading,
  BatchAdmitted,  // a point: a batch reader running with its token
  WriterWaiting,
  Writing,
  GivingBack,      // from the end of the token's scope until its release returned
  OutsideTheLock,  // between passes: the reader's loop, the writer's pause
  Count,
};

struct TSpan {
  std::int32_t Lane = 0;
  std::int64_t Start = 0;
  std::int64_t End = 0;
};

using TSpans = std::array<std::vector<TSpan>, static_cast<std::size_t>(TSpanKind::Count)>;

// Every span of every lane, as TSpanKind sorts them.
TSpans Spans(const TTrace& ATrace, const TPassFigures& AFigures) {
  TSpans spans;
  const auto add = [&](TSpanKind AKind, std::int32_t ALane, std::int64_t AStart,
                       std::int64_t AEnd) {
    spans[static_cast<std::size_t>(AKind)].push_back({ALane, AStart, AEnd});
  };
  const auto inBatch = [&](const TTraceEntry& ARead) {
    return std::ranges::find(AFigures.Batch, &ARead) != AFigures.Batch.end();
  };
  // A lane's entries in the order its thread made them.
  std::array<std::vector<const TTraceEntry*>, kWriterLane + 1> lanes;
  for (const auto* entries : {&ATrace.Reads, &ATrace.Writes}) {
    for (const TTraceEntry& entry : *entries) {
      lanes[static_cast<std::size_t>(entry.Lane)].push_back(&entry);
    }
  }
  for (auto& lane : lanes) {
    std::ranges::sort(lane, {}, &TTraceEntry::Asked);
    for (std::size_t i = 1; i < lane.size(); ++i) {
      add(TSpanKind::OutsideTheLock, lane[i]->Lane, lane[i - 1]->Released, lane[i]->Asked);
    }
    for (const TTraceEntry* entry : lane) {
      add(TSpanKind::GivingBack, entry->Lane, entry->GaveBack, entry->Released);
    }
  }
  for (const TTraceEntry& write : ATrace.Writes) {
    add(TSpanKind::WriterWaiting, kWriterLane, write.Asked, write.Got);
    add(TSpanKind::Writing, kWriterLane, write.Got, write.GaveBack);
  }
  for (const TTraceEntry& read : ATrace.Reads) {
    const bool batch = inBatch(read);
    // Once the admitting writer's release has returned, the reader is in:
    // what remains of its wait is for a CPU.
    std::int64_t letIn = read.Got;
    if (const TTraceEntry* admitting = AdmittingPass(ATrace, read)) {
      letIn = std::clamp(admitting->Released, read.Asked, read.Got);
    }
    add(batch ? TSpanKind::BatchWaiting : TSpanKind::Waiting, read.Lane, read.Asked, letIn);
    if (letIn < read.Got) {
      add(batch ? TSpanKind::BatchLetIn : TSpanKind::LetInNotRunning, read.Lane, letIn, read.Got);
    }
    add(batch ? TSpanKind::BatchReading : TSpanKind::Reading, read.Lane, read.Got, read.GaveBack);
    if (batch) {
      add(TSpanKind::BatchAdmitted, read.Lane, read.Got, read.Got);
    }
  }
  return spans;
}

void WriteTimeline(const TOptions& AOptions, const TTrace& ATrace, std::size_t APass,
                   const TPassFigures& AFigures) {
  const TTraceEntry& write = ATrace.Writes[APass];
  const std::int64_t batchEnd = PatternEnd(write, AFigures);
  const std::int64_t span = batchEnd - write.Asked;
  const std::int64_t from = write.Asked - span / 3;
  const std::int64_t to = batchEnd + span / 6;

  std::ofstream data(AOptions.OutDir / "timeline.dat");
  for (const std::vector<TSpan>& kind : Spans(ATrace, AFigures)) {
    data << "# lane start_us end_us\n";
    for (const TSpan& drawn : kind) {
      if (drawn.End >= from && drawn.Start <= to) {
        data << drawn.Lane << ' ' << Micro(std::max(drawn.Start, from) - from) << ' '
             << Micro(std::min(drawn.End, to) - from) << '\n';
      }
    }
    // gnuplot needs a point in every block it plots.
    data << "-1 0 0\n\n\n";
  }

  std::ofstream env(AOptions.OutDir / "timeline.env");
  env << "window_us=" << Micro(to - from) << "\nwriter_asks_us=" << Micro(write.Asked - from)
      << "\nwriter_ends_us=" << Micro(write.GaveBack - from) << "\nbatch=" << AFigures.Batch.size()
      << "\ninside=" << AFigures.InsideWhenAsked
      << "\nwriter_wait_us=" << Micro(write.Got - write.Asked) << "\npass=" << APass
      << "\npasses=" << ATrace.Writes.size() << '\n';
}

// The median of the writer's holds (got to gave back), in microseconds.
double MedianHoldUs(const TTrace& ATrace) {
  std::vector<std::int64_t> holds;
  holds.reserve(ATrace.Writes.size());
  for (const TTraceEntry& write : ATrace.Writes) {
    holds.push_back(write.GaveBack - write.Got);
  }
  std::ranges::nth_element(holds, holds.begin() + static_cast<std::ptrdiff_t>(holds.size() / 2));
  return Micro(holds[holds.size() / 2]);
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
  std::cout << "reader passes: " << trace.Reads.size()
            << "; writer's hold, median: " << MedianHoldUs(trace) << " us; drawn: writer pass "
            << chosen << '\n';
  WriteTimeline(options, trace, chosen, figures[chosen]);
  return 0;
}

}  // namespace
}  // namespace rwdemo::bench

int main(int argc, char** argv) { return rwdemo::bench::Main(argc, argv); }
