#include "app/command_line.h"

#include <string_view>

namespace rwdemo {

std::optional<std::string> CommandLineAnswer(std::span<char* const> AArguments) {
  if (AArguments.size() < 2 || AArguments[1] == nullptr) {
    return std::nullopt;
  }
  const std::string_view argument(AArguments[1]);
  if (argument == "--help") {
    return "Usage: rwdemo [--help | --version]\n"
           "Opens a window that shows ten reader threads and one writer sharing a\n"
           "store under a multi-reader/single-writer lock. Every other argument is\n"
           "ignored. Close the window, or send SIGINT, SIGTERM or SIGHUP, to end it.\n"
           "See rwdemo(1).\n";
  }
  if (argument == "--version") {
    return "rwdemo " RWDEMO_VERSION "\n";
  }
  return std::nullopt;
}

}  // namespace rwdemo
