// RunExperiment: the lab without a window. It runs the program's store and
// workers under the options' lock and load for the options' time, then
// prints the figures (a table, or one JSON object) and writes the trace.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "experiment/experiment_options.h"

namespace rwdemo {

// The whole command: parses AArguments (those after "--experiment"), runs,
// prints on AOut, and returns the exit status: 0 after a run, 2 for a wrong
// argument (one line on AErr naming it), 1 when the trace cannot be written
// or a worker cannot start (one line on AErr).
int RunExperimentCommand(std::span<const std::string_view> AArguments, std::ostream& AOut,
                         std::ostream& AErr);

}  // namespace rwdemo
