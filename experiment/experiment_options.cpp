#include "experiment/experiment_options.h"

#include <cstdint>

namespace rwdemo {

namespace {

using namespace std::chrono_literals;

// AThousandths / 1000 in decimals, with no trailing zeros: "2", "0.25".
std::string Thousandths(std::int64_t AThousandths) {
  std::string text = std::to_string(AThousandths / 1000);
  if (AThousandths % 1000 != 0) {
    std::string fraction = std::to_string(1000 + AThousandths % 1000).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text += "." + fraction;
  }
  return text;
}

}  // namespace

std::string DescribeRun(const TExperimentOptions& AOptions) {
  const TLabSettings& settings = AOptions.Settings;
  return "lock " + std::string(LockName(settings.Lock)) + ", " + std::to_string(settings.Readers) +
         (settings.Readers == 1 ? " reader" : " readers") + ", pause " +
         Thousandths(settings.Pause.count()) + " ms, hold " + Thousandths(settings.Hold.count()) +
         " ms, a fill every " + std::to_string(settings.FillEvery.value_or(0ms).count()) + " ms, " +
         Thousandths(AOptions.Duration.count() / 1000) + " s";
}

}  // namespace rwdemo
