// The command line of an experiment run:
//
//   rwdemo --experiment [--lock=writer-first|reader-first|none] [--readers=N]
//          [--pause-ms=X] [--hold-ms=X] [--fill-every-ms=N] [--seconds=S]
//          [--trace=FILE] [--json]
//
// X and S may have decimals (pause and hold to the microsecond); N is whole.
// A later option of the same name wins.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "experiment/lab_settings.h"

namespace rwdemo {

struct TExperimentOptions {
  TLabSettings Settings;
  std::chrono::microseconds Duration = std::chrono::seconds(3);
  // Where to write the trace; none: no trace.
  std::optional<std::string> TracePath;
  bool Json = false;
};

inline constexpr std::chrono::seconds kMaxExperimentDuration{3600};

// The options after "--experiment", or the one line that says which argument
// is wrong and why.
[[nodiscard]] std::variant<TExperimentOptions, std::string> ParseExperimentOptions(
    std::span<const std::string_view> AArguments);

// One line on the run's load, for the table's head.
[[nodiscard]] std::string DescribeRun(const TExperimentOptions& AOptions);

}  // namespace rwdemo
