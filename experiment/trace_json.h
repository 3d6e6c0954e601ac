// WriteTraceJson: a timeline as a Trace Event Format file (JSON), which
// Perfetto's UI (ui.perfetto.dev) and chrome://tracing open.
//
// The process is named for the lab's settings ("rwdemo lab: writer-first,
// 10 readers, 1 writer, ..."), which its metadata also gives one by one. A
// track for each worker that did something in the span (one switched off
// all along has none), named as the thread is; on it a slice for every
// stretch, from a fixed set of names (waiting, let in, reading, writing,
// pausing, held by the lab, off, steps lost), a reader's torn flag and a
// writer's fill number in the slice's args; and an arrow for every let-in,
// from the slice of the worker that left to the "let in" slice of the one it
// let in. Times are microseconds from the lab's start, to the nanosecond.
#pragma once

#include <cstdint>
#include <ostream>

#include "experiment/lab_settings.h"
#include "experiment/timeline.h"

namespace rwdemo {

// ASettings: the lab's when the trace is written.
void WriteTraceJson(std::ostream& AOut, const TTimeline& ATimeline, const TLabSettings& ASettings,
                    std::int64_t AFrom, std::int64_t ATo);

}  // namespace rwdemo
