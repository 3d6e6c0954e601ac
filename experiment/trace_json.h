// WriteTraceJson: a timeline as a Trace Event Format file (JSON), which
// Perfetto's UI (ui.perfetto.dev) and chrome://tracing open.
//
// One track per worker, named as the thread is; on it a slice for every
// stretch (waiting, let in, reading or writing, pausing), a torn pass named
// so, and an arrow for every let-in, from the worker that left to the one it
// let in. Times are microseconds from the lab's start, to the nanosecond.
#pragma once

#include <cstdint>
#include <ostream>

#include "experiment/timeline.h"

namespace rwdemo {

void WriteTraceJson(std::ostream& AOut, const TTimeline& ATimeline, std::int64_t AFrom,
                    std::int64_t ATo);

}  // namespace rwdemo
