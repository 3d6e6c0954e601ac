// SaveTrace: a timeline written to a file as a Trace Event Format trace, the
// one way both the experiment's --trace and the lab window's "Save trace"
// write it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "experiment/lab_settings.h"
#include "experiment/timeline.h"

namespace rwdemo {

// Writes the stretches of ATimeline in [AFrom, ATo] to APath, replacing it,
// the lab's settings ASettings named in it. Returns an empty string when the
// whole file was written, or else what went wrong, naming the file; a
// regular file left half-written is removed.
[[nodiscard]] std::string SaveTrace(const std::filesystem::path& APath, const TTimeline& ATimeline,
                                    const TLabSettings& ASettings, std::int64_t AFrom,
                                    std::int64_t ATo);

// Tries APath before a run, so that no run is wasted on a file that cannot
// be written: opened for appending (and so made when missing), so that an
// earlier trace there stays until a run has a new one to put in its place.
// Returns an empty string when it opened, or else why not, in the system's
// words.
[[nodiscard]] std::string TryTraceFile(const std::filesystem::path& APath);

// The time of the oldest step ATimeline holds, or 0 when it holds none.
[[nodiscard]] std::int64_t OldestStep(const TTimeline& ATimeline);

}  // namespace rwdemo
