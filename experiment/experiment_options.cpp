/*
 * Turns a run's options into text: the load line closes with the duration converted from
 * microseconds to seconds, and a refusal puts the lock's reason behind its flag.
 */
#include "experiment/experiment_options.h"

#include "experiment/settings_text.h"

namespace rwdemo {

std::string DescribeRun(const TExperimentOptions& AOptions) {
  return "lock " + DescribeSettings(AOptions.Settings) + ", " +
         Decimals(AOptions.Duration.count(), 1'000'000) + " s";
}

std::string SettingsRefusal(const TLabSettings& ASettings) {
  const std::string_view why = LockUnavailable(ASettings.Lock);
  return why.empty() ? std::string()
                     : "--lock=" + std::string(LockName(ASettings.Lock)) + ": " + std::string(why);
}

}  // namespace rwdemo
