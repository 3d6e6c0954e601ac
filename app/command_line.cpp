/*
 * Turns argv into either one mode with its settings or a text to print with an exit status. Three
 * helpers declare the options on a CLI11 program and bind them to the settings objects of
 * ParseCommandLine, while NumberIn supplies the range checks and their wording. ParseCommandLine
 * runs the stages in a fixed order: a scan for values CLI11 would misread, the parse itself, one
 * mode at most, each option against its mode, unknown arguments, and then the step mode's own
 * limits. The first stage that objects ends the call with a one-line refusal, so later stages may
 * rely on what earlier ones established.
 */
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

#include "experiment/step/step_shape.h"
#include "platform/excerpt.h"
#include "platform/float_to_text.h"

namespace rwdemo {

namespace {

using namespace std::chrono_literals;

constexpr const char* kDescription =
    "Opens a window that shows ten reader threads and a writer sharing a store\n"
    "under a multi-reader/single-writer lock. Close the window, or send SIGINT,\n"
    "SIGTERM or SIGHUP, to end it.\n";

// Restates for the user what ParseCommandLine enforces, such as status 2 and which modes ignore
// unknown arguments. Change it together with those checks.
constexpr const char* kFooter =
    "An option of ours with a bad value, without its mode or with another\n"
    "mode ends with one line naming it and status 2. The window, the lab and\n"
    "the step window ignore every other argument; the experiment, the search\n"
    "and the replay refuse it. --search and --replay end with status 0\n"
    "whether the lock breaks or holds; a replayed step that cannot be taken\n"
    "ends with status 3. See rwdemo(1).";

// Group names only sort the help. Which mode takes an option is decided by the table in
// ParseCommandLine, so --readers and --writers stand under this heading although --step and
// --search take them too.
constexpr const char* kLabGroup = "With --lab or --experiment";
constexpr const char* kExperimentGroup = "With --experiment";

double ToMs(std::chrono::microseconds ATime) { return static_cast<double>(ATime.count()) / 1000; }
// Rounds to the nearest microsecond instead of cutting off, so a decimal that falls just short in
// binary doesn't lose one: 2.5 becomes 2500. The value must already be bounded, as std::llround
// has no defined result for one that doesn't fit; NumberIn sees to that for the options.
std::chrono::microseconds FromMs(double AMs) {
  return std::chrono::microseconds(std::llround(AMs * 1000));
}

// AText as a number written out in decimals (digits, a sign, one point: no
// exponent, hex or nan), all of it; a whole number when AWhole.
std::optional<double> Decimal(const std::string& AText, bool AWhole) {
  // std::from_chars stops quietly at the first character it can't use, so comparing its stop with
  // this end is what refuses "5x" or "12 ".
  const char* const end = AText.data() + AText.size();
  if (AWhole) {
    // Integer parsing is in base 10, so "010" gives 10. It takes a minus but no plus sign, and a
    // number too large for 64 bits comes back as an error, hence as no value.
    std::int64_t value = 0;
    const auto [stop, error] = std::from_chars(AText.data(), end, value);
    return error == std::errc{} && stop == end ? std::optional(static_cast<double>(value))
                                               : std::nullopt;
  }
  double value = 0;
  // With the fixed format "1e3" stops at the "e" and fails the end test. "inf" and "nan" are still
  // read as numbers here, which is why the result must also be finite.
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
  // Captures by copy because CLI11 keeps the validator and calls it during the parse, long after
  // this function has returned. An empty string returned means the value is accepted; any other is
  // the error text.
  return {[=](std::string& AText) -> std::string {
            const std::optional<double> value = Decimal(AText, AWhole);
            // The test for a missing value must come first, since the comparisons dereference it.
            // Both bounds are themselves allowed.
            if (!value || *value < AMin || *value > AMax) {
              return AText + " is not " + (AWhole ? "a whole number" : "a number") + " from " +
                     range;
            }
            if (AWhole) {
              // Rewriting the text takes effect only when the validator is attached with
              // transform, as the options here do; check would work on a copy and drop the change.
              // "010" goes on as "10".
              AText = std::to_string(static_cast<std::int64_t>(*value));
            }
            return {};
          },
          range};
}

// The lab's load and lock, each within ALimits, into ASettings, and where
// its trace goes; the options made.
std::vector<const CLI::Option*> AddLabOptions(CLI::App& AProgram, TLabSettings& ASettings,
                                              std::optional<std::string>& ATracePath,
                                              const TLabLimits& ALimits) {
  // A fresh object, used only for the defaults the help prints. default_str doesn't assign
  // anything: an option that isn't given leaves ASettings as the caller made it, so both must
  // start from the same values.
  const TLabSettings defaults;
  std::vector<std::string> locks;
  // The accepted names come from LockName itself. CLI11 runs the check before the option's
  // callback, which is why the callback may dereference LockFromName's result without a test: it
  // must know each name that LockName yields for kLockChoices.
  locks.reserve(kLockChoices.size());
  for (const TLockChoice choice : kLockChoices) {
    locks.emplace_back(LockName(choice));
  }
  // The order of this list matters, as ParseCommandLine picks --readers and --writers out of it by
  // index 1 and 2. The callbacks keep references to ASettings and ATracePath, which must therefore
  // outlive the parse, and the returned pointers belong to AProgram.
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
              "readers making passes (step mode: 1 to 3,\nby default 2)")
          ->type_name("N")
          ->transform(NumberIn(ALimits.MinReaders, ALimits.MaxReaders, true))
          ->default_str(std::to_string(defaults.Readers))
          ->group(kLabGroup),
      AProgram
          .add_option_function<std::int32_t>(
              "--writers", [&ASettings](std::int32_t AWriters) { ASettings.Writers = AWriters; },
              "writers filling, each on a clock of its own\n(step mode: 1 or 2, by default 1)")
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
                // FillEvery is optional, and giving the option always sets it: the command line
                // has no spelling for an empty one. If the default were empty, the help would show
                // 0.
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
  // ParseCommandLine relies on --seconds being first and --json second. Seconds go through FromMs,
  // so 1.5 becomes 1500 ms and then 1500000 microseconds.
  return {
      AProgram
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
      AProgram
          .add_flag("--json", AOptions.Json,
                    "print the figures, or the search's or\nreplay's verdict, as one JSON object")
          ->group(kExperimentGroup)};
}

// The heading is wider than the rules: of these five options only --variant goes with all three
// modes, and --schedule-out goes with --search alone.
constexpr const char* kStepGroup = "With --step, --search or --replay";

// The step mode's options, into ACommand; the options made, in the order
// --variant, --goal, --passes, --preemptions, --schedule-out.
std::vector<const CLI::Option*> AddStepOptions(CLI::App& AProgram, TSearchCommand& ACommand) {
  std::vector<std::string> variants;
  variants.reserve(StepVariants().size());
  for (const TStepVariant& variant : StepVariants()) {
    variants.emplace_back(variant.Name);
  }
  std::vector<std::string> goals;
  goals.reserve(kStepGoals.size());
  for (const TStepGoal goal : kStepGoals) {
    goals.emplace_back(GoalName(goal));
  }
  // Supplies the defaults shown for --variant and --passes. --goal, --preemptions and
  // --schedule-out get no default text, because leaving them out has a meaning of its own: any
  // goal, no bound, no file.
  const TSearchCommand defaults;
  // ParseCommandLine addresses these by index, so a new option belongs at the end. The range of
  // --passes lets 0 through here; whether it suits the goal and the shape can be judged only after
  // the whole line is read.
  return {
      AProgram
          .add_option("--variant", ACommand.Variant,
                      "the lock to step: program (its own) or one\nof its broken variants")
          ->type_name("NAME")
          ->check(CLI::IsMember(variants))
          ->default_str(defaults.Variant)
          ->group(kStepGroup),
      AProgram
          .add_option_function<std::string>(
              "--goal",
              [&ACommand](const std::string& AName) { ACommand.Goal = GoalFromName(AName); },
              "look for this goal alone: exclusion,\nwriter-preference, stuck or starvation")
          ->type_name("GOAL")
          ->check(CLI::IsMember(goals))
          ->group(kStepGroup),
      AProgram
          .add_option_function<std::int32_t>(
              "--passes", [&ACommand](std::int32_t APasses) { ACommand.Shape.Passes = APasses; },
              "passes each thread makes; 0 is without end\n(with --goal=starvation and one writer)")
          ->type_name("K")
          ->transform(NumberIn(0, kMaxStepPasses, true))
          ->default_str(std::to_string(defaults.Shape.Passes))
          ->group(kStepGroup),
      AProgram
          .add_option_function<std::int32_t>(
              "--preemptions", [&ACommand](std::int32_t ABound) { ACommand.Preemptions = ABound; },
              "search only schedules with at most P\npreemptions (no bound by default)")
          ->type_name("P")
          ->transform(NumberIn(0, kMaxStepPreemptions, true))
          ->group(kStepGroup),
      AProgram
          .add_option_function<std::string>(
              "--schedule-out",
              [&ACommand](const std::string& APath) { ACommand.ScheduleOut = APath; },
              "with --search: write the schedule found to\nFILE, for --replay or the step window")
          ->type_name("FILE")
          ->group(kStepGroup)};
}

// "--a", "--a or --b", "--a, --b or --c".
std::string Alternatives(const std::vector<std::string>& ANames) {
  std::string text;
  for (std::size_t i = 0; i < ANames.size(); ++i) {
    // The test for the first name comes before the one for the last, so a single name gets no " or
    // " in front. Four names give "--lab, --experiment, --step or --search".
    text += (i == 0 ? "" : i + 1 == ANames.size() ? " or " : ", ") + ANames[i];
  }
  return text;
}

// The first of AGiven (options in the order given) that is one of AOptions,
// or none.
const CLI::Option* FirstOf(const std::vector<CLI::Option*>& AGiven,
                           const std::vector<const CLI::Option*>& AOptions) {
  // Walks the given options, not AOptions, so the user's order decides: for "--step --lab" the
  // answer is --step, wherever the two stand in AOptions. Options are matched by address.
  const auto found = std::ranges::find_if(AGiven, [&AOptions](const CLI::Option* AOption) {
    return std::ranges::find(AOptions, AOption) != AOptions.end();
  });
  return found == AGiven.end() ? nullptr : *found;
}

// ALine with what the user gave (each of AArguments, and the value after an
// option's "=") quoted as Excerpt quotes it, and no control character left.
std::string SafeLine(std::string ALine, std::span<const char* const> AArguments) {
  // Skips the program's name, so the span must hold at least that one element.
  for (const char* argument : AArguments.subspan(1)) {
    const std::string_view whole(argument);
    const std::size_t equals = whole.starts_with("--") ? whole.find('=') : std::string_view::npos;
    // An error text may repeat the whole argument or just its value, so both are looked for, the
    // longer one first. Only arguments starting with "--" are split at "=".
    for (const std::string_view given :
         {whole,
          equals == std::string_view::npos ? std::string_view() : whole.substr(equals + 1)}) {
      // An empty text would match at every position, and one that Excerpt leaves unchanged needs
      // no replacing.
      if (given.empty() || Excerpt(given) == given) {
        continue;
      }
      const std::string quoted = Excerpt(given);
      // The search goes on behind the inserted text. The quoted form can contain the original, and
      // looking again from the same position would then find it without end.
      for (std::size_t at = ALine.find(given); at != std::string::npos;
           at = ALine.find(given, at + quoted.size())) {
        ALine.replace(at, given.size(), quoted);
      }
    }
  }
  // Runs last and over the whole line, so a piece of an argument that didn't match word for word
  // above loses its control characters too.
  return WithoutControls(ALine);
}

// Adds the prefix and the newline, so ALine comes without either. Callers that repeat the user's
// text quote it beforehand, through SafeLine or Excerpt.
TCommandLineAnswer Refusal(const std::string& ALine) {
  return {"rwdemo: error: " + ALine + "\n", 2};
}

// What CLI11 would take wrongly, checked before it reads the line: a flag
// given a value ("--json=yes", "--help=1": CLI11's flag override setting
// still takes "=true"), and an option given an empty value ("--trace=",
// "--trace ''") or none before the next option ("--trace --json"), which
// CLI11 would fill with the next argument. A value that starts with "--"
// goes after "=". The first such argument's refusal, or nothing.
std::optional<std::string> ValueRefusal(const CLI::App& AProgram,
                                        std::span<const char* const> AArguments) {
  // CLI11 stores long names without their dashes, hence the cut of two characters. Only exact
  // names match; anything else yields null and is left for the parse to sort out.
  auto find = [&AProgram](std::string_view AName) -> const CLI::Option* {
    if (!AName.starts_with("--")) {
      return nullptr;
    }
    for (const CLI::Option* option : AProgram.get_options()) {
      if (std::ranges::find(option->get_lnames(), AName.substr(2)) != option->get_lnames().end()) {
        return option;
      }
    }
    return nullptr;
  };
  for (std::size_t i = 1; i < AArguments.size(); ++i) {
    const std::string_view argument(AArguments[i]);
    const std::size_t equals = argument.find('=');
    const CLI::Option* const option = find(argument.substr(0, equals));
    if (option == nullptr) {
      continue;
    }
    const std::string name(argument.substr(0, equals));
    // A flag is an option that expects no items at all. --help and --version are among the
    // program's options as well, so they are held to the same rule.
    const bool flag = option->get_items_expected_max() == 0;
    if (flag && equals != std::string_view::npos) {
      return name + ": takes no value";
    }
    const bool emptyAfterEquals = equals != std::string_view::npos && equals + 1 == argument.size();
    // "-" stands in when there is no following argument to judge: for a flag, after "=", or at the
    // end of the line. It is neither empty nor starts with "--", so it passes both tests below,
    // and an option left without a value at the end is reported by CLI11.
    const std::string_view next =
        equals == std::string_view::npos && !flag && i + 1 < AArguments.size()
            ? std::string_view(AArguments[i + 1])
            : std::string_view("-");
    if (emptyAfterEquals || next.empty()) {
      return name + ": needs a value, not an empty one";
    }
    if (next.starts_with("--")) {
      return name + ": needs a value, not the option " + std::string(next);
    }
  }
  return std::nullopt;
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
  // CLI11 copies these defaults into an option when it is added, so this must precede the
  // declarations. "--readers=2 --readers=4" then means 4.
  program.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Replaces CLI11's own help flag, which also answers to -h; here -h is an argument like any
  // unknown one.
  program.set_help_flag("--help", "print this help and exit");
  const std::string version = "rwdemo " RWDEMO_VERSION;
  program.set_version_flag("--version", version, "print the version and exit");
  // The toolkit's options and any other argument the window ignores.
  program.allow_extras();
  program.footer(kFooter);

  bool labMode = false;
  bool experimentMode = false;
  bool stepMode = false;
  bool searchMode = false;
  std::string replayFile;
  // The pointers kept from these declarations identify the mode later on, by comparison and by
  // count.
  const CLI::Option* const lab =
      program
          .add_flag("--lab", labMode,
                    "also open the lab: a lane per thread, the lock's\n"
                    "state and live figures, with the load and the\nlock to choose")
          ->group("Modes");
  const CLI::Option* const experimentFlag =
      program
          .add_flag("--experiment", experimentMode,
                    "run the lab without a window and print its\nfigures; X and S may have "
                    "decimals (to the\nmicrosecond), N is whole")
          ->group("Modes");
  const CLI::Option* const step =
      program
          .add_flag("--step", stepMode,
                    "play the scheduler: step the lock's own source,\nor a broken variant, one "
                    "atomic operation\nat a time, with puzzles and a search")
          ->group("Modes");
  const CLI::Option* const search =
      program
          .add_flag("--search", searchMode,
                    "search every schedule of the step shape and\nprint whether a goal can "
                    "be reached")
          ->group("Modes");
  // The one mode that carries a value, so it is an option and not a flag.
  const CLI::Option* const replay =
      program
          .add_option("--replay", replayFile,
                      "follow a saved schedule and print where it\nleads (the file's variant "
                      "unless --variant)")
          ->type_name("FILE")
          ->group("Modes");
  // Receives --readers and --writers whatever the mode, checked against the lab's limits; the step
  // modes copy them from here afterwards. The callbacks refer to this object, so it has to stay in
  // place until the parse is done.
  TExperimentOptions experiment;
  const std::vector<const CLI::Option*> labOptions =
      AddLabOptions(program, experiment.Settings, experiment.TracePath, kLabLimits);
  const std::vector<const CLI::Option*> runOptions = AddRunOptions(program, experiment);
  TSearchCommand stepCommand;
  const std::vector<const CLI::Option*> stepOptions = AddStepOptions(program, stepCommand);

  // Comes before the parse, so a malformed value is refused even when --help stands on the same
  // line.
  if (const std::optional<std::string> why = ValueRefusal(program, AArguments)) {
    return Refusal(SafeLine(*why, AArguments));
  }
  // CLI11 reports help and version as exceptions derived from ParseError. Their handlers must stay
  // ahead of the general one, or both requests would end as refusals with status 2.
  try {
    program.parse(static_cast<int>(AArguments.size()), AArguments.data());
  } catch (const CLI::CallForHelp&) {
    return TCommandLineAnswer{program.help(), 0};
  } catch (const CLI::CallForVersion&) {
    return TCommandLineAnswer{version + "\n", 0};
  } catch (const CLI::ParseError& error) {
    return Refusal(SafeLine(error.what(), AArguments));
  }

  const std::vector<CLI::Option*>& given = program.parse_order();
  const std::vector<const CLI::Option*> modes = {lab, experimentFlag, step, search, replay};
  const CLI::Option* mode = FirstOf(given, modes);
  // Any second mode is refused, while the same mode given twice passes. "--lab --step" yields
  // "--step: not with --lab (one mode at a time)". If no mode was given, each count is zero, so
  // the null mode is never dereferenced.
  for (const CLI::Option* other : modes) {
    if (other != mode && other->count() > 0) {
      return Refusal(other->get_name() + ": not with " + mode->get_name() +
                     " (one mode at a time)");
    }
  }
  // Stays empty for the plain window. No list below contains an empty name, so each option listed
  // there is refused when no mode is given.
  const std::string modeName = mode == nullptr ? std::string() : mode->get_name();

  // Which modes each of our options goes with.
  const CLI::Option* const readers = labOptions[1];
  // These indices follow the order in which the Add functions return their options; inserting one
  // in the middle there would silently shift the rules below.
  const CLI::Option* const writers = labOptions[2];
  const CLI::Option* const json = runOptions[1];
  const CLI::Option* const scheduleOut = stepOptions[4];
  // One row per option with the modes it may accompany. An option without a row, such as a mode
  // itself, isn't restricted, so a new option needs its row here.
  std::vector<std::pair<const CLI::Option*, std::vector<std::string>>> uses;
  uses.reserve(labOptions.size() + runOptions.size() + stepOptions.size());
  for (const CLI::Option* option : labOptions) {
    uses.emplace_back(option,
                      option == readers || option == writers
                          ? std::vector<std::string>{"--lab", "--experiment", "--step", "--search"}
                          : std::vector<std::string>{"--lab", "--experiment"});
  }
  uses.push_back({runOptions[0], {"--experiment"}});
  uses.push_back({json, {"--experiment", "--search", "--replay"}});
  uses.push_back({stepOptions[0], {"--step", "--search", "--replay"}});
  for (const CLI::Option* option : {stepOptions[1], stepOptions[2], stepOptions[3]}) {
    uses.push_back({option, {"--step", "--search"}});
  }
  uses.push_back({scheduleOut, {"--search"}});
  // Goes through the options as given, so the first misplaced one on the line is named: "--lab
  // --seconds=3" ends with "--seconds: only with --experiment".
  for (const CLI::Option* option : given) {
    for (const auto& [used, with] : uses) {
      if (used == option && std::ranges::find(with, modeName) == with.end()) {
        return Refusal(option->get_name() + ": only with " + Alternatives(with));
      }
    }
  }
  // The window modes ignore what they do not know; the others refuse it.
  const bool windowMode = mode == nullptr || mode == lab || mode == step;
  if (const std::vector<std::string> unknown = program.remaining();
      !windowMode && !unknown.empty()) {
    return Refusal(Excerpt(unknown.front()) + ": unknown option (see rwdemo --help)");
  }
  if (mode == experimentFlag) {
    return experiment;
  }
  if (mode == lab) {
    return TLabMode{experiment.Settings, experiment.TracePath};
  }
  if (mode == replay) {
    // The variant is handed on only if it was given. stepCommand.Variant holds a default
    // otherwise, which would be indistinguishable from a choice and hide the one in the file.
    return TReplayCommand{
        replayFile, stepOptions[0]->count() > 0 ? std::optional(stepCommand.Variant) : std::nullopt,
        json->count() > 0};
  }
  if (mode == step || mode == search) {
    // Copied only when given: without the option, experiment.Settings holds the lab's default,
    // which would overwrite the step shape's own.
    if (readers->count() > 0) {
      stepCommand.Shape.Readers = experiment.Settings.Readers;
    }
    if (writers->count() > 0) {
      stepCommand.Shape.Writers = experiment.Settings.Writers;
    }
    // Has to follow the two copies above, so that the shape judged is the one that will be used.
    if (const std::string why = ShapeRefusal(stepCommand.Shape); !why.empty()) {
      return Refusal("step mode: " + why);
    }
    // With a goal, GoalRefusal judges whether goal and shape fit together. Without one, endless
    // passes are refused for --search only; the step window accepts them.
    if (stepCommand.Goal) {
      if (const std::string why = GoalRefusal(*stepCommand.Goal, stepCommand.Shape); !why.empty()) {
        return Refusal("--goal=" + std::string(GoalName(*stepCommand.Goal)) + ": " + why);
      }
    } else if (mode == search && stepCommand.Shape.Passes == 0) {
      return Refusal("--passes=0: goes only with --goal=starvation");
    }
    if (mode == step) {
      return TStepMode{stepCommand};
    }
    // --step has returned by now and doesn't take --json. The flag itself writes into the
    // experiment's options, so the search reads its count instead.
    stepCommand.Json = json->count() > 0;
    return stepCommand;
  }
  return TWindowMode{};
}

}  // namespace rwdemo
