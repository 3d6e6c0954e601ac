#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/float_to_text.h"

namespace rwdemo {

namespace {

using namespace std::chrono_literals;

constexpr const char* kDescription =
    "Opens a window that shows ten reader threads and one writer sharing a\n"
    "store under a multi-reader/single-writer lock. Close the window, or send\n"
    "SIGINT, SIGTERM or SIGHUP, to end it.\n";

constexpr const char* kFooter =
    "A wrong option of --experiment ends with one line naming it and status 2.\n"
    "The window and the lab ignore every argument they do not know. See rwdemo(1).";

// The help names each mode as it is given, "--lab", not by its subcommand's
// name beside it ("lab, --lab").
class TModesFormatter final : public CLI::Formatter {
 public:
  std::string make_expanded(const CLI::App* AMode) const override {
    std::string text = CLI::Formatter::make_expanded(AMode);
    if (AMode->get_aliases().empty()) {
      return text;
    }
    return text.replace(0, text.find('\n'), AMode->get_aliases().front());
  }
};

double ToMs(std::chrono::microseconds ATime) { return static_cast<double>(ATime.count()) / 1000; }
std::chrono::microseconds FromMs(double AMs) {
  return std::chrono::microseconds(std::llround(AMs * 1000));
}

// AText as a number written out in decimals (digits, a sign, one point: no
// exponent, hex or nan), all of it; a whole number when AWhole.
std::optional<double> Decimal(const std::string& AText, bool AWhole) {
  const char* const end = AText.data() + AText.size();
  if (AWhole) {
    std::int64_t value = 0;
    const auto [stop, error] = std::from_chars(AText.data(), end, value);
    return error == std::errc{} && stop == end ? std::optional(static_cast<double>(value))
                                               : std::nullopt;
  }
  double value = 0;
  const auto [stop, error] = std::from_chars(AText.data(), end, value, std::chars_format::fixed);
  return error == std::errc{} && stop == end && std::isfinite(value) ? std::optional(value)
                                                                     : std::nullopt;
}

// A number from AMin to AMax, written out in decimals; whole when AWhole. Its
// description, the range, is what the help shows beside the option, and a
// value outside it is refused with the same words. A whole number is handed
// on in plain decimals: CLI11 would read "010" as octal.
CLI::Validator NumberIn(double AMin, double AMax, bool AWhole) {
  const std::string range = FloatToStr(AMin) + " to " + FloatToStr(AMax);
  return {[=](std::string& AText) -> std::string {
            const std::optional<double> value = Decimal(AText, AWhole);
            if (!value || *value < AMin || *value > AMax) {
              return AText + " is not " + (AWhole ? "a whole number" : "a number") + " from " +
                     range;
            }
            if (AWhole) {
              AText = std::to_string(static_cast<std::int64_t>(*value));
            }
            return {};
          },
          range};
}

// The lab's load and lock, each within ALimits, into ASettings: every mode
// that sets a lab declares them with its own limits.
void AddLabOptions(CLI::App& AMode, TLabSettings& ASettings, const TLabLimits& ALimits) {
  const TLabSettings defaults;
  std::vector<std::string> locks;
  locks.reserve(kLockChoices.size());
  for (const TLockChoice choice : kLockChoices) {
    locks.emplace_back(LockName(choice));
  }
  AMode
      .add_option_function<std::string>(
          "--lock",
          [&ASettings](const std::string& AName) { ASettings.Lock = *LockFromName(AName); },
          "writer-first (the program's lock),\nreader-first (std::shared_mutex) or none")
      ->type_name("LOCK")
      ->check(CLI::IsMember(locks))
      ->default_str(std::string(LockName(defaults.Lock)));
  AMode
      .add_option_function<std::int32_t>(
          "--readers", [&ASettings](std::int32_t AReaders) { ASettings.Readers = AReaders; },
          "readers making passes")
      ->type_name("N")
      ->transform(NumberIn(ALimits.MinReaders, ALimits.MaxReaders, true))
      ->default_str(std::to_string(defaults.Readers));
  AMode
      .add_option_function<double>(
          "--pause-ms", [&ASettings](double AMs) { ASettings.Pause = FromMs(AMs); },
          "each reader's pause before a pass, in ms")
      ->type_name("X")
      ->transform(NumberIn(0, ToMs(ALimits.MaxPause), false))
      ->default_str(FloatToStr(ToMs(defaults.Pause)));
  AMode
      .add_option_function<double>(
          "--hold-ms", [&ASettings](double AMs) { ASettings.Hold = FromMs(AMs); },
          "held in the middle of every pass, in ms")
      ->type_name("X")
      ->transform(NumberIn(0, ToMs(ALimits.MaxHold), false))
      ->default_str(FloatToStr(ToMs(defaults.Hold)));
  AMode
      .add_option_function<std::int64_t>(
          "--fill-every-ms",
          [&ASettings](std::int64_t AMs) { ASettings.FillEvery = std::chrono::milliseconds(AMs); },
          "the writer fills this often, in ms")
      ->type_name("N")
      ->transform(NumberIn(static_cast<double>(ALimits.MinFillEvery.count()),
                           static_cast<double>(ALimits.MaxFillEvery.count()), true))
      ->default_str(std::to_string(defaults.FillEvery.value_or(0ms).count()));
}

// The experiment's own options besides the lab's.
void AddRunOptions(CLI::App& AMode, TExperimentOptions& AOptions) {
  const TExperimentOptions defaults;
  AMode
      .add_option_function<double>(
          "--seconds",
          [&AOptions](double ASeconds) { AOptions.Duration = FromMs(ASeconds * 1000); },
          "how long to run")
      ->type_name("S")
      ->transform(NumberIn(std::chrono::duration<double>(kMinExperimentDuration).count(),
                           std::chrono::duration<double>(kMaxExperimentDuration).count(), false))
      ->default_str(FloatToStr(std::chrono::duration<double>(defaults.Duration).count()));
  AMode
      .add_option_function<std::string>(
          "--trace", [&AOptions](const std::string& APath) { AOptions.TracePath = APath; },
          "also write every pass to FILE as a\nTrace Event Format JSON file")
      ->type_name("FILE");
  // A flag alone reads as "true"; --json=no is refused rather than read as a no.
  AMode.add_flag("--json", AOptions.Json, "print the figures as one JSON object")
      ->check(CLI::Validator(
          [](const std::string& AValue) { return AValue == "true" ? "" : "takes no value"; }, ""));
}

}  // namespace

std::variant<TMode, TCommandLineAnswer> ParseCommandLine(std::span<const char* const> AArguments) {
  // CLI11 rather than Qt's QCommandLineParser: each value is typed and checked
  // by a validator whose words the generated help shows, so a limit is
  // written once, at its constant; a policy lets the last of an option win;
  // the toolkit's own options pass as extras; and each mode is a subcommand
  // with options (and ranges) of its own, reached as --lab or --experiment.
  CLI::App program(kDescription, "rwdemo");
  program.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  program.set_help_flag();
  program.set_help_all_flag("--help", "print this help and exit");
  const std::string version = "rwdemo " RWDEMO_VERSION;
  program.set_version_flag("--version", version, "print the version and exit");
  // The toolkit's options and any other argument the window ignores; the
  // modes made below inherit it.
  program.allow_extras();
  program.require_subcommand(0, 1);
  const auto formatter = std::make_shared<TModesFormatter>();
  formatter->label("SUBCOMMAND", "MODE");
  program.formatter(formatter);

  // The lab's window takes no option and ignores, like the window, what it
  // does not know.
  CLI::App& lab =
      *program.add_subcommand("lab",
                              "also open the lab: a lane per thread, the lock's state and live\n"
                              "figures, with the load and the lock to choose");
  lab.alias("--lab")->group("Modes");

  // Every argument of an experiment run is one of its options: what it does
  // not know is let through here and refused below, in the program's words.
  TExperimentOptions experiment;
  CLI::App& experimentMode =
      *program.add_subcommand("experiment",
                              "run the lab without a window and print its figures; X and S may\n"
                              "have decimals (to the microsecond), N is whole");
  experimentMode.alias("--experiment")->group("Modes");
  AddLabOptions(experimentMode, experiment.Settings, kLabLimits);
  AddRunOptions(experimentMode, experiment);
  // --help and --version are answered wherever they stand: the modes have
  // the help flag from the program, and a version flag the help lists once.
  for (CLI::App* mode : {&lab, &experimentMode}) {
    mode->set_version_flag("--version", version)->group("");
  }
  program.footer(kFooter);

  try {
    program.parse(static_cast<int>(AArguments.size()), AArguments.data());
  } catch (const CLI::CallForAllHelp&) {
    return TCommandLineAnswer{
        program.get_formatter()->make_help(&program, "rwdemo", CLI::AppFormatMode::All), 0};
  } catch (const CLI::CallForVersion&) {
    return TCommandLineAnswer{version + "\n", 0};
  } catch (const CLI::ParseError& error) {
    return TCommandLineAnswer{std::string("rwdemo: error: ") + error.what() + "\n", 2};
  }

  if (experimentMode.parsed()) {
    if (const std::vector<std::string> unknown = program.remaining(true); !unknown.empty()) {
      return TCommandLineAnswer{
          "rwdemo: error: " + unknown.front() + ": unknown option (see rwdemo --help)\n", 2};
    }
    return experiment;
  }
  if (lab.parsed()) {
    return TLabMode{};
  }
  return TWindowMode{};
}

}  // namespace rwdemo
