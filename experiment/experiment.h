// RunExperiment: the lab without a window. It runs the program's store and
// workers under the options' lock and load for the options' time, then
// prints the figures (a table, or one JSON object) and writes the trace.
#pragma once

#include <ostream>

#include "experiment/experiment_options.h"

namespace rwdemo {

// Runs as AOptions say, prints on AOut, and returns the exit status: 0 after
// a run; 1 when the trace or the figures cannot be written or a worker cannot
// start; 2, before anything runs, for a lock this system lacks
// (LockUnavailable). A status other than 0 comes with one line on AErr.
int RunExperiment(const TExperimentOptions& AOptions, std::ostream& AOut, std::ostream& AErr);

}  // namespace rwdemo
