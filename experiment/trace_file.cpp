#include "experiment/trace_file.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "experiment/trace_json.h"

namespace rwdemo {

namespace {

std::string Failure(const char* AWhat, const std::filesystem::path& APath, int AError) {
  return std::string("cannot ") + AWhat + " " + APath.string() + ": " +
         (AError != 0 ? std::generic_category().message(AError) : "unknown error");
}

}  // namespace

std::string SaveTrace(const std::filesystem::path& APath, const TTimeline& ATimeline,
                      const TLabSettings& ASettings, std::int64_t AFrom, std::int64_t ATo) {
  errno = 0;
  std::ofstream out(APath, std::ios::binary | std::ios::trunc);
  if (!out) {
    return Failure("open", APath, errno);
  }
  errno = 0;
  WriteTraceJson(out, ATimeline, ASettings, AFrom, ATo);
  out.flush();
  const int writeError = errno;
  const bool written = static_cast<bool>(out);
  out.close();
  if (written && out) {
    return {};
  }
  // A regular file only: a device such as /dev/full is not ours to remove.
  if (std::error_code ignored; std::filesystem::is_regular_file(APath, ignored)) {
    std::filesystem::remove(APath, ignored);
  }
  return Failure("write", APath, writeError);
}

std::string TryTraceFile(const std::filesystem::path& APath) {
  errno = 0;
  if (const std::ofstream probe(APath, std::ios::out | std::ios::app); probe) {
    return {};
  }
  return errno != 0 ? std::generic_category().message(errno) : "unknown error";
}

std::int64_t OldestStep(const TTimeline& ATimeline) {
  std::int64_t oldest = -1;
  for (std::int32_t lane = 0; lane < kLaneCount; ++lane) {
    if (const auto& steps = ATimeline.Steps(lane); !steps.empty()) {
      oldest = oldest < 0 ? steps.front().Time : std::min(oldest, steps.front().Time);
    }
  }
  return std::max<std::int64_t>(oldest, 0);
}

}  // namespace rwdemo
