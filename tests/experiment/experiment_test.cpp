// RunExperiment refuses a lock this system lacks before anything runs, with
// one line and status 2, and runs it where the system has it.
#include "experiment/experiment.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace rwdemo {
namespace {

using namespace std::chrono_literals;

TEST(ExperimentTest, RunsTheStrictWriterFirstLockWhereTheSystemHasIt) {
  TExperimentOptions options;
  options.Settings.Lock = TLockChoice::StrictWriterFirst;
  options.Duration = 1ms;
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunExperiment(options, out, err);
  if (const std::string_view why = LockUnavailable(TLockChoice::StrictWriterFirst); !why.empty()) {
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err.str(), "rwdemo: error: --lock=strict-writer-first: " + std::string(why) + "\n");
    EXPECT_EQ(out.str(), "");
  } else {
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str().rfind("lock strict-writer-first, ", 0), 0U) << out.str();
  }
}

}  // namespace
}  // namespace rwdemo
