// The command line: --help and --version, each answered on stdout without a
// display; --experiment and its options, run without a display; --lab, the
// window with the lab beside it. Every other argument is ignored, the
// toolkit's options included.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rwdemo {

// The text to print and end with status 0 for "--help" or "--version" as the
// first argument; nothing otherwise, and the program starts as usual.
std::optional<std::string> CommandLineAnswer(std::span<char* const> AArguments);

// The arguments after "--experiment" when it is the first; nothing otherwise.
std::optional<std::vector<std::string_view>> ExperimentArguments(std::span<char* const> AArguments);

// Whether the first argument is "--lab".
bool WantsLab(std::span<char* const> AArguments);

}  // namespace rwdemo
