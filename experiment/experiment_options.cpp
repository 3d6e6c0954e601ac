#include "experiment/experiment_options.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace rwdemo {

namespace {

using namespace std::chrono_literals;

// A whole number from AMin to AMax, all of AText.
std::optional<std::int64_t> WholeNumber(std::string_view AText, std::int64_t AMin,
                                        std::int64_t AMax) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(AText.data(), AText.data() + AText.size(), value);
  if (error != std::errc{} || end != AText.data() + AText.size() || value < AMin || value > AMax) {
    return std::nullopt;
  }
  return value;
}

// A decimal number of milliseconds (or seconds, with AUnit) from AMin to
// AMax, all of AText, in whole microseconds.
std::optional<std::chrono::microseconds> Duration(std::string_view AText,
                                                  std::chrono::microseconds AUnit,
                                                  std::chrono::microseconds AMin,
                                                  std::chrono::microseconds AMax) {
  double value = 0;
  const auto [end, error] =
      std::from_chars(AText.data(), AText.data() + AText.size(), value, std::chars_format::fixed);
  if (error != std::errc{} || end != AText.data() + AText.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  const double microseconds = value * static_cast<double>(AUnit.count());
  if (microseconds < static_cast<double>(AMin.count()) ||
      microseconds > static_cast<double>(AMax.count())) {
    return std::nullopt;
  }
  return std::chrono::microseconds(std::llround(microseconds));
}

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

std::variant<TExperimentOptions, std::string> ParseExperimentOptions(
    std::span<const std::string_view> AArguments) {
  TExperimentOptions options;
  for (const std::string_view argument : AArguments) {
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view{} : argument.substr(equals + 1);
    const auto wrong = [argument](std::string_view AWhy) {
      return std::string(argument) + ": " + std::string(AWhy);
    };
    const bool takesValue = name == "--lock" || name == "--readers" || name == "--pause-ms" ||
                            name == "--hold-ms" || name == "--fill-every-ms" ||
                            name == "--seconds" || name == "--trace";
    if (name == "--json" && equals == std::string_view::npos) {
      options.Json = true;
    } else if (!takesValue) {
      return wrong("unknown option (see rwdemo --help)");
    } else if (equals == std::string_view::npos) {
      return wrong("needs a value, as in " + std::string(name) + "=...");
    } else if (name == "--lock") {
      const auto lock = LockFromName(value);
      if (!lock) {
        return wrong("the lock must be writer-first, reader-first or none");
      }
      options.Settings.Lock = *lock;
    } else if (name == "--readers") {
      const auto readers = WholeNumber(value, kMinReaders, kReaderCount);
      if (!readers) {
        return wrong("the readers must be a whole number from 1 to 10");
      }
      options.Settings.Readers = static_cast<std::int32_t>(*readers);
    } else if (name == "--pause-ms") {
      const auto pause = Duration(value, 1ms, 0us, kMaxPause);
      if (!pause) {
        return wrong("the pause must be a number of milliseconds from 0 to 1000");
      }
      options.Settings.Pause = *pause;
    } else if (name == "--hold-ms") {
      const auto hold = Duration(value, 1ms, 0us, kMaxHold);
      if (!hold) {
        return wrong("the hold must be a number of milliseconds from 0 to 50");
      }
      options.Settings.Hold = *hold;
    } else if (name == "--fill-every-ms") {
      const auto every = WholeNumber(value, kMinFillEvery.count(), kMaxFillEvery.count());
      if (!every) {
        return wrong("the fill interval must be a whole number of milliseconds from 1 to 10000");
      }
      options.Settings.FillEvery = std::chrono::milliseconds(*every);
    } else if (name == "--seconds") {
      const auto seconds = Duration(value, 1s, 1ms, kMaxExperimentDuration);
      if (!seconds) {
        return wrong("the run must last from 0.001 to 3600 seconds");
      }
      options.Duration = *seconds;
    } else {  // --trace
      if (value.empty()) {
        return wrong("the trace needs a file name");
      }
      options.TracePath = std::string(value);
    }
  }
  return options;
}

std::string DescribeRun(const TExperimentOptions& AOptions) {
  const TLabSettings& settings = AOptions.Settings;
  return "lock " + std::string(LockName(settings.Lock)) + ", " + std::to_string(settings.Readers) +
         (settings.Readers == 1 ? " reader" : " readers") + ", pause " +
         Thousandths(settings.Pause.count()) + " ms, hold " + Thousandths(settings.Hold.count()) +
         " ms, a fill every " + std::to_string(settings.FillEvery.value_or(0ms).count()) + " ms, " +
         Thousandths(AOptions.Duration.count() / 1000) + " s";
}

}  // namespace rwdemo
