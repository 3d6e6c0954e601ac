#include "app/command_line.h"

#include <string_view>

namespace rwdemo {

std::optional<std::string> CommandLineAnswer(std::span<char* const> AArguments) {
  if (AArguments.size() < 2 || AArguments[1] == nullptr) {
    return std::nullopt;
  }
  const std::string_view argument(AArguments[1]);
  if (argument == "--help") {
    return "Usage: rwdemo [--help | --version | --lab]\n"
           "       rwdemo --experiment [--lock=writer-first|reader-first|none] [--readers=N]\n"
           "                           [--pause-ms=X] [--hold-ms=X] [--fill-every-ms=N]\n"
           "                           [--seconds=S] [--trace=FILE] [--json]\n"
           "Opens a window that shows ten reader threads and one writer sharing a\n"
           "store under a multi-reader/single-writer lock. Close the window, or send\n"
           "SIGINT, SIGTERM or SIGHUP, to end it.\n"
           "\n"
           "  --lab         also open the lab: a lane per thread, the lock's state and\n"
           "                live figures, with the load and the lock to choose\n"
           "  --experiment  run the lab without a window and print its figures:\n"
           "    --lock=L          writer-first (the program's lock, the default),\n"
           "                      reader-first (std::shared_mutex) or none\n"
           "    --readers=N       readers making passes, 1 to 10 (10)\n"
           "    --pause-ms=X      each reader's pause before a pass, 0 to 1000 (10)\n"
           "    --hold-ms=X       time held in the middle of every pass, 0 to 50 (0)\n"
           "    --fill-every-ms=N the writer fills this often, 1 to 10000 (100)\n"
           "    --seconds=S       how long to run, up to 3600 (3)\n"
           "    --trace=FILE      write every pass as a Trace Event Format JSON file\n"
           "    --json            print the figures as one JSON object\n"
           "A wrong option ends with one line naming it and status 2. Every other\n"
           "argument is ignored. See rwdemo(1).\n";
  }
  if (argument == "--version") {
    return "rwdemo " RWDEMO_VERSION "\n";
  }
  return std::nullopt;
}

std::optional<std::vector<std::string_view>> ExperimentArguments(
    std::span<char* const> AArguments) {
  if (AArguments.size() < 2 || AArguments[1] == nullptr ||
      std::string_view(AArguments[1]) != "--experiment") {
    return std::nullopt;
  }
  std::vector<std::string_view> rest;
  for (const char* argument : AArguments.subspan(2)) {
    if (argument != nullptr) {
      rest.emplace_back(argument);
    }
  }
  return rest;
}

bool WantsLab(std::span<char* const> AArguments) {
  return AArguments.size() >= 2 && AArguments[1] != nullptr &&
         std::string_view(AArguments[1]) == "--lab";
}

}  // namespace rwdemo
