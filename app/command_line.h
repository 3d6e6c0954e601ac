// The command line: --help and --version, each answered on stdout without a
// display; every other argument is ignored, the toolkit's options included.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace rwdemo {

// The text to print and end with status 0 for "--help" or "--version" as the
// first argument; nothing otherwise, and the program starts as usual.
std::optional<std::string> CommandLineAnswer(std::span<char* const> AArguments);

}  // namespace rwdemo
