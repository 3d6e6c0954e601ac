// SaveTrace: a timeline written to a file as a Trace Event Format trace, the
// one way both the experiment's --trace and the lab window's "Save trace"
// write it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "experiment/timeline.h"

namespace rwdemo {

// Writes the stretches of ATimeline in [AFrom, ATo] to APath, replacing it.
// Returns an empty string when the whole file was written, or else what went
// wrong, naming the file; a regular file left half-written is removed.
[[nodiscard]] std::string SaveTrace(const std::filesystem::path& APath, const TTimeline& ATimeline,
                                    std::int64_t AFrom, std::int64_t ATo);

// The time of the oldest step ATimeline holds, or 0 when it holds none.
[[nodiscard]] std::int64_t OldestStep(const TTimeline& ATimeline);

}  // namespace rwdemo
