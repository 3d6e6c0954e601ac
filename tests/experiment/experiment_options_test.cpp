/*
 * Checks how command-line arguments become run options, and what a bad one yields. Both kinds of
 * test go through one helper, whose variant holds either the filled options or an error text. The
 * accepting tests read the options and compare each field, while the table-driven test expects the
 * text and compares it whole, so a change of wording in the parser has to be made in the table
 * too.
 */
#include "experiment/experiment_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rwdemo {
namespace {

using namespace std::chrono_literals;

std::variant<TExperimentOptions, std::string> Parse(std::vector<std::string_view> AArguments) {
  return ParseExperimentOptions(AArguments);
}

TEST(ExperimentOptionsTest, NoOptionsGiveTheDefaults) {
  // std::get throws if the parser returned an error text, so an unexpected refusal fails the test
  // here.
  const auto options = std::get<TExperimentOptions>(Parse({}));
  // This alone would still pass if a default changed, since both sides would change with it; the
  // literal values below pin the defaults.
  EXPECT_EQ(options.Settings, TLabSettings{});
  EXPECT_EQ(options.Settings.Lock, TLockChoice::WriterFirst);
  EXPECT_EQ(options.Settings.Readers, 10);
  EXPECT_EQ(options.Settings.Pause, 10ms);
  EXPECT_EQ(options.Settings.Hold, 0us);
  EXPECT_EQ(options.Settings.FillEvery, 100ms);
  EXPECT_EQ(options.Duration, 3s);
  EXPECT_FALSE(options.TracePath);
  EXPECT_FALSE(options.Json);
}

TEST(ExperimentOptionsTest, EveryOptionIsTakenAndTheLastOfANameWins) {
  // The lock is given twice with different values: none comes first and must give way to
  // reader-first.
  const auto options = std::get<TExperimentOptions>(
      Parse({"--lock=none", "--lock=reader-first", "--readers=1", "--pause-ms=0.25", "--hold-ms=50",
             "--fill-every-ms=7", "--seconds=0.5", "--trace=t.json", "--json"}));
  EXPECT_EQ(options.Settings.Lock, TLockChoice::ReaderFirst);
  EXPECT_EQ(options.Settings.Readers, 1);
  // A fraction of a millisecond must survive parsing: 0.25 ms is 250 us, not 0.
  EXPECT_EQ(options.Settings.Pause, 250us);
  EXPECT_EQ(options.Settings.Hold, 50ms);
  EXPECT_EQ(options.Settings.FillEvery, 7ms);
  EXPECT_EQ(options.Duration, 500ms);
  EXPECT_EQ(options.TracePath, "t.json");
  EXPECT_TRUE(options.Json);
  // The count of 1 also checks the singular "reader", and 250 us must print as 0.25 ms again.
  EXPECT_EQ(DescribeRun(options),
            "lock reader-first, 1 reader, pause 0.25 ms, hold 50 ms, a fill every 7 ms, 0.5 s");
}

struct TWrongArgument {
  const char* Argument;
  const char* Why;
};

class ExperimentWrongArgumentTest : public testing::TestWithParam<TWrongArgument> {};

// One line that names the argument as given and says what it must be.
TEST_P(ExperimentWrongArgumentTest, IsRefusedWithOneLineNamingIt) {
  // The valid first argument shows that one good option does not hide a later bad one, and that
  // the text names the bad one.
  const auto result = Parse({"--readers=3", GetParam().Argument});
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_EQ(std::get<std::string>(result),
            std::string(GetParam().Argument) + ": " + GetParam().Why);
}

// Several rows sit just past a limit, such as 11 readers or a hold of 50.001 ms. Others fail on
// form: 1e3 equals 1000, which is within the pause's range, yet the exponent is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ExperimentWrongArgumentTest,
    testing::Values(
        TWrongArgument{"--lock=fair", "the lock must be writer-first, reader-first or none"},
        TWrongArgument{"--readers=0", "the readers must be a whole number from 1 to 10"},
        TWrongArgument{"--readers=11", "the readers must be a whole number from 1 to 10"},
        TWrongArgument{"--readers=2.5", "the readers must be a whole number from 1 to 10"},
        TWrongArgument{"--readers=", "the readers must be a whole number from 1 to 10"},
        TWrongArgument{"--pause-ms=-1",
                       "the pause must be a number of milliseconds from 0 to 1000"},
        TWrongArgument{"--pause-ms=1e3",
                       "the pause must be a number of milliseconds from 0 to 1000"},
        TWrongArgument{"--pause-ms=nan",
                       "the pause must be a number of milliseconds from 0 to 1000"},
        TWrongArgument{"--hold-ms=50.001",
                       "the hold must be a number of milliseconds from 0 to 50"},
        TWrongArgument{"--fill-every-ms=0",
                       "the fill interval must be a whole number of milliseconds from 1 to 10000"},
        TWrongArgument{"--seconds=0", "the run must last from 0.001 to 3600 seconds"},
        TWrongArgument{"--seconds=3601", "the run must last from 0.001 to 3600 seconds"},
        TWrongArgument{"--seconds=3s", "the run must last from 0.001 to 3600 seconds"},
        TWrongArgument{"--trace=", "the trace needs a file name"},
        TWrongArgument{"--json=yes", "unknown option (see rwdemo --help)"},
        TWrongArgument{"--speed=9", "unknown option (see rwdemo --help)"},
        TWrongArgument{"--lock", "needs a value, as in --lock=..."},
        TWrongArgument{"readers=3", "unknown option (see rwdemo --help)"}));

}  // namespace
}  // namespace rwdemo
