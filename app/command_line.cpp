#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/float_to_text.h"

namespace rwdemo {

namespace {

using namespace std::chrono_literals;

constexpr const char* kDescription =
    "Opens a window that shows ten reader threads and a writer sharing a store\n"
    "under a multi-reader/single-writer lock. Close the window, or send SIGINT,\n"
    "SIGTERM or SIGHUP, to end it.\n";

constexpr const char* kFooter =
    "An option of ours with a bad value, without its mode or with the other\n"
    "mode ends with one line naming it and status 2. The window and the lab\n"
    "ignore every other argument; the experiment refuses it. See rwdemo(1).";

constexpr const char* kLabGroup = "With --lab or --experiment";
constexpr const char* kExperimentGroup = "With --experiment";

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

// A flag's value: given alone, it reads as "true"; --json=no is refused
// rather than read as a no.
CLI::Validator NoValue() {
  return {[](const std::string& AValue) { return AValue == "true" ? "" : "takes no value"; }, ""};
}

// The lab's load and lock, each within ALimits, into ASettings, and where
// its trace goes; the options made.
std::vector<const CLI::Option*> AddLabOptions(CLI::App& AProgram, TLabSettings& ASettings,
                                              std::optional<std::string>& ATracePath,
                                              const TLabLimits& ALimits) {
  const TLabSettings defaults;
  std::vector<std::string> locks;
  locks.reserve(kLockChoices.size());
  for (const TLockChoice choice : kLockChoices) {
    locks.emplace_back(LockName(choice));
  }
  return {
      AProgram
          .add_option_function<std::string>(
              "--lock",
              [&ASettings](const std::string& AName) { ASettings.Lock = *LockFromName(AName); },
              "writer-first (the program's lock),\nreader-first (std::shared_mutex),\n"
              "strict-writer-first (glibc's rwlock set to\nprefer writers; Linux only) or none")
          ->type_name("LOCK")
          ->check(CLI::IsMember(locks))
          ->default_str(std::string(LockName(defaults.Lock)))
          ->group(kLabGroup),
      AProgram
          .add_option_function<std::int32_t>(
              "--readers", [&ASettings](std::int32_t AReaders) { ASettings.Readers = AReaders; },
              "readers making passes")
          ->type_name("N")
          ->transform(NumberIn(ALimits.MinReaders, ALimits.MaxReaders, true))
          ->default_str(std::to_string(defaults.Readers))
          ->group(kLabGroup),
      AProgram
          .add_option_function<std::int32_t>(
              "--writers", [&ASettings](std::int32_t AWriters) { ASettings.Writers = AWriters; },
              "writers filling, each on a clock of its own")
          ->type_name("N")
          ->transform(NumberIn(ALimits.MinWriters, ALimits.MaxWriters, true))
          ->default_str(std::to_string(defaults.Writers))
          ->group(kLabGroup),
      AProgram
          .add_option_function<double>(
              "--pause-ms", [&ASettings](double AMs) { ASettings.Pause = FromMs(AMs); },
              "each reader's pause before a pass, in ms")
          ->type_name("X")
          ->transform(NumberIn(0, ToMs(ALimits.MaxPause), false))
          ->default_str(FloatToStr(ToMs(defaults.Pause)))
          ->group(kLabGroup),
      AProgram
          .add_option_function<double>(
              "--hold-ms", [&ASettings](double AMs) { ASettings.Hold = FromMs(AMs); },
              "held in the middle of every pass, in ms")
          ->type_name("X")
          ->transform(NumberIn(0, ToMs(ALimits.MaxHold), false))
          ->default_str(FloatToStr(ToMs(defaults.Hold)))
          ->group(kLabGroup),
      AProgram
          .add_option_function<std::int64_t>(
              "--fill-every-ms",
              [&ASettings](std::int64_t AMs) {
                ASettings.FillEvery = std::chrono::milliseconds(AMs);
              },
              "each writer fills this often, in ms")
          ->type_name("N")
          ->transform(NumberIn(static_cast<double>(ALimits.MinFillEvery.count()),
                               static_cast<double>(ALimits.MaxFillEvery.count()), true))
          ->default_str(std::to_string(defaults.FillEvery.value_or(0ms).count()))
          ->group(kLabGroup),
      AProgram
          .add_option_function<std::string>(
              "--trace", [&ATracePath](const std::string& APath) { ATracePath = APath; },
              "write the recording to FILE as a Trace\nEvent Format JSON file: the experiment's\n"
              "whole run, or what the lab's lanes hold\nwhen the program ends")
          ->type_name("FILE")
          ->group(kLabGroup)};
}

// The experiment's own options besides the lab's; the options made.
std::vector<const CLI::Option*> AddRunOptions(CLI::App& AProgram, TExperimentOptions& AOptions) {
  const TExperimentOptions defaults;
  return {AProgram
              .add_option_function<double>(
                  "--seconds",
                  [&AOptions](double ASeconds) { AOptions.Duration = FromMs(ASeconds * 1000); },
                  "how long to run")
              ->type_name("S")
              ->transform(NumberIn(std::chrono::duration<double>(kMinExperimentDuration).count(),
                                   std::chrono::duration<double>(kMaxExperimentDuration).count(),
                                   false))
              ->default_str(FloatToStr(std::chrono::duration<double>(defaults.Duration).count()))
              ->group(kExperimentGroup),
          AProgram.add_flag("--json", AOptions.Json, "print the figures as one JSON object")
              ->check(NoValue())
              ->group(kExperimentGroup)};
}

// The first of AGiven (options in the order given) that is one of AOptions,
// or none.
const CLI::Option* FirstOf(const std::vector<CLI::Option*>& AGiven,
                           const std::vector<const CLI::Option*>& AOptions) {
  const auto found = std::ranges::find_if(AGiven, [&AOptions](const CLI::Option* AOption) {
    return std::ranges::find(AOptions, AOption) != AOptions.end();
  });
  return found == AGiven.end() ? nullptr : *found;
}

TCommandLineAnswer Refusal(const std::string& ALine) {
  return {"rwdemo: error: " + ALine + "\n", 2};
}

}  // namespace

std::variant<TMode, TCommandLineAnswer> ParseCommandLine(std::span<const char* const> AArguments) {
  // CLI11 rather than Qt's QCommandLineParser: each value is typed and checked
  // by a validator whose words the generated help shows, so a limit is
  // written once, at its constant; a policy lets the last of an option win;
  // and the toolkit's own options pass as extras. The modes are flags, so
  // that options and mode come in any order; which options go with which
  // mode is checked once the whole line is read.
  CLI::App program(kDescription, "rwdemo");
  program.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  program.set_help_flag("--help", "print this help and exit");
  const std::string version = "rwdemo " RWDEMO_VERSION;
  program.set_version_flag("--version", version, "print the version and exit");
  // The toolkit's options and any other argument the window ignores.
  program.allow_extras();
  program.footer(kFooter);

  bool labMode = false;
  bool experimentMode = false;
  const CLI::Option* const lab =
      program
          .add_flag("--lab", labMode,
                    "also open the lab: a lane per thread, the lock's\n"
                    "state and live figures, with the load and the\nlock to choose")
          ->check(NoValue())
          ->group("Modes");
  const CLI::Option* const experimentFlag =
      program
          .add_flag("--experiment", experimentMode,
                    "run the lab without a window and print its\nfigures; X and S may have "
                    "decimals (to the\nmicrosecond), N is whole")
          ->check(NoValue())
          ->group("Modes");
  TExperimentOptions experiment;
  const std::vector<const CLI::Option*> labOptions =
      AddLabOptions(program, experiment.Settings, experiment.TracePath, kLabLimits);
  const std::vector<const CLI::Option*> runOptions = AddRunOptions(program, experiment);

  try {
    program.parse(static_cast<int>(AArguments.size()), AArguments.data());
  } catch (const CLI::CallForHelp&) {
    return TCommandLineAnswer{program.help(), 0};
  } catch (const CLI::CallForVersion&) {
    return TCommandLineAnswer{version + "\n", 0};
  } catch (const CLI::ParseError& error) {
    return Refusal(error.what());
  }

  const std::vector<CLI::Option*>& given = program.parse_order();
  if (labMode && experimentMode) {
    const bool labFirst = FirstOf(given, {lab, experimentFlag}) == lab;
    return Refusal((labFirst ? "--experiment: not with --lab" : "--lab: not with --experiment") +
                   std::string(" (one mode at a time)"));
  }
  if (experimentMode) {
    if (const std::vector<std::string> unknown = program.remaining(); !unknown.empty()) {
      return Refusal(unknown.front() + ": unknown option (see rwdemo --help)");
    }
    return experiment;
  }
  if (const CLI::Option* const runOption = FirstOf(given, runOptions); runOption != nullptr) {
    return Refusal(runOption->get_name() + ": only with --experiment");
  }
  if (labMode) {
    return TLabMode{experiment.Settings, experiment.TracePath};
  }
  if (const CLI::Option* const labOption = FirstOf(given, labOptions); labOption != nullptr) {
    return Refusal(labOption->get_name() + ": only with --lab or --experiment");
  }
  return TWindowMode{};
}

}  // namespace rwdemo
