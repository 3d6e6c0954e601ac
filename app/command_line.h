// ParseCommandLine: the program's command line, read once, before anything
// is set up. It chooses one mode and hands it typed, checked settings:
//
//   rwdemo                              the window
//   rwdemo --lab [LAB OPTIONS]          the window with the lab beside it
//   rwdemo --experiment [LAB OPTIONS] [--seconds=S] [--json]
//                                       the lab without a window
//   rwdemo --step [STEP OPTIONS]        the step window: play the scheduler
//   rwdemo --search [STEP OPTIONS] [--schedule-out=FILE] [--json]
//                                       every schedule searched, the verdict printed
//   rwdemo --replay=FILE [--variant=NAME] [--json]
//                                       a saved schedule followed, the verdict printed
//   rwdemo --help | --version           answered on stdout, no display needed
//
// The step options are --variant, --goal, --readers, --writers, --passes and
// --preemptions; --readers and --writers are the lab's options too, checked
// against the step mode's own limits once its mode is known.
//
// The lab's options (--lock, --readers, --writers, --pause-ms, --hold-ms,
// --fill-every-ms, --trace) go with either lab mode, --seconds and --json
// with the experiment alone; options and mode in any order. Each option is
// declared once, its range made from the constants of the lab's settings,
// so the help, the refusal and the lab's controls say the same. Of the same
// option, the last one given counts. An option of ours without its mode,
// with the other mode, or with a bad value is refused. The window modes
// ignore arguments they do not know, the toolkit's own options among them;
// the experiment refuses them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "experiment/experiment_options.h"
#include "experiment/step/step_command.h"

namespace rwdemo {

// The window alone.
struct TWindowMode {};
// The window with the lab beside it: the lab made with Settings; with a
// TracePath, its recording written there when the program ends.
struct TLabMode {
  TLabSettings Settings;
  std::optional<std::string> TracePath;
};
// The step window, preset as the search's options say.
struct TStepMode {
  TSearchCommand Preset;
};
// A mode and its settings: the experiment's, the search's and the replay's
// are their options.
using TMode = std::variant<TWindowMode, TLabMode, TExperimentOptions, TStepMode, TSearchCommand,
                           TReplayCommand>;

// What the program prints instead of running a mode: the help or the version
// (Status 0, for stdout), or one line "rwdemo: error: ..." naming a wrong
// argument (Status 2, for stderr). Text ends with a newline.
struct TCommandLineAnswer {
  std::string Text;
  int Status = 0;
};

// AArguments: the whole argv, the program's name first.
[[nodiscard]] std::variant<TMode, TCommandLineAnswer> ParseCommandLine(
    std::span<const char* const> AArguments);

}  // namespace rwdemo
