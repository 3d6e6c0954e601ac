/*
 * Saves a span of a timeline as a trace and finds where its steps begin.
 */
#include "experiment/trace_file.h"

#include <algorithm>

#include "experiment/output_file.h"
#include "experiment/trace_json.h"

namespace rwdemo {

std::string SaveTrace(const std::filesystem::path& APath, const TTimeline& ATimeline,
                      const TLabSettings& ASettings, std::int64_t AFrom, std::int64_t ATo) {
  return WriteOutputFile(
      APath, [&](std::ostream& AOut) { WriteTraceJson(AOut, ATimeline, ASettings, AFrom, ATo); });
}

std::int64_t OldestStep(const TTimeline& ATimeline) {
  // -1 means no step found yet, since 0 is a valid time; the return turns it into 0.
  std::int64_t oldest = -1;
  for (std::int32_t lane = 0; lane < kLaneCount; ++lane) {
    if (const auto& steps = ATimeline.Steps(lane); !steps.empty()) {
      // Each lane is in time order, so its front is its oldest step.
      oldest = oldest < 0 ? steps.front().Time : std::min(oldest, steps.front().Time);
    }
  }
  return std::max<std::int64_t>(oldest, 0);
}

}  // namespace rwdemo
