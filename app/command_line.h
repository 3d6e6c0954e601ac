// ParseCommandLine: the program's command line, read once, before anything
// is set up. It chooses one mode and hands it typed, checked settings:
//
//   rwdemo                              the window
//   rwdemo --lab [LAB OPTIONS]          the window with the lab beside it
//   rwdemo --experiment [LAB OPTIONS] [--seconds=S] [--json]
//                                       the lab without a window
//   rwdemo --help | --version           answered on stdout, no display needed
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

namespace rwdemo {

// The window alone.
struct TWindowMode {};
// The window with the lab beside it: the lab made with Settings; with a
// TracePath, its recording written there when the program ends.
struct TLabMode {
  TLabSettings Settings;
  std::optional<std::string> TracePath;
};
// A mode and its settings: the experiment's are its options.
using TMode = std::variant<TWindowMode, TLabMode, TExperimentOptions>;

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
