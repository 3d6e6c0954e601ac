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
// the lab's settings ASettings named in it, as WriteOutputFile writes: an
// empty string when the whole file was written, or else what went wrong.
// TryOutputFile tries the file before a run.
[[nodiscard]] std::string SaveTrace(const std::filesystem::path& APath, const TTimeline& ATimeline,
                                    const TLabSettings& ASettings, std::int64_t AFrom,
                                    std::int64_t ATo);

// The time of the oldest step ATimeline holds, or 0 when it holds none.
[[nodiscard]] std::int64_t OldestStep(const TTimeline& ATimeline);

}  // namespace rwdemo
