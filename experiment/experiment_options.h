// TExperimentOptions: what one experiment run is told, already checked: the
// lab's load and lock, how long to run, where to write the trace, and how to
// print the figures. The program's command line fills it (app/command_line.h);
// the experiment takes it as it is.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "experiment/lab_settings.h"

namespace rwdemo {

struct TExperimentOptions {
  TLabSettings Settings;
  std::chrono::microseconds Duration = std::chrono::seconds(3);
  // Where to write the trace; none: no trace.
  std::optional<std::string> TracePath;
  bool Json = false;
};

// The shortest and the longest run.
inline constexpr std::chrono::milliseconds kMinExperimentDuration{1};
inline constexpr std::chrono::seconds kMaxExperimentDuration{3600};

// One line on the run's load, for the table's head: "lock writer-first, 10
// readers, 1 writer, pause 10 ms, hold 0 ms, fill every 100 ms, 3 s".
[[nodiscard]] std::string DescribeRun(const TExperimentOptions& AOptions);

// Why ASettings cannot run on this system, as the command line says it
// ("--lock=strict-writer-first: ..."), or empty when they can
// (LockUnavailable).
[[nodiscard]] std::string SettingsRefusal(const TLabSettings& ASettings);

}  // namespace rwdemo
