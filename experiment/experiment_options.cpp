#include "experiment/experiment_options.h"

#include "experiment/settings_text.h"

namespace rwdemo {

std::string DescribeRun(const TExperimentOptions& AOptions) {
  return "lock " + DescribeSettings(AOptions.Settings) + ", " +
         Decimals(AOptions.Duration.count(), 1'000'000) + " s";
}

}  // namespace rwdemo
