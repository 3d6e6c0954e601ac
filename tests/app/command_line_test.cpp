/*
 * Hands lists of command-line words to ParseCommandLine and checks the value that comes back:
 * either a mode holding its options, or an answer holding a text and an exit status. Parse puts
 * the program's name in front of the words, and Experiment builds on it to unwrap the options of
 * an experiment run. Accepted lines are checked field by field through std::get_if on the mode.
 * Refused ones sit in two tables, one for a single bad argument after a good experiment line and
 * one for whole lines, and both compare the complete error text and the status. The limits and
 * option names are written out here as literals, so a change to a range in the parser has to be
 * repeated in the help list and in the tables.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "experiment/settings_text.h"

namespace rwdemo {
namespace {

using namespace std::chrono_literals;

// Takes the vector by value because it changes it, which lets callers pass a braced list. The
// elements are bare pointers, so the characters behind them must outlive the call; string literals
// and the two long strings further down do.
std::variant<TMode, TCommandLineAnswer> Parse(std::vector<const char*> AArguments) {
  // The name stands where argv[0] would, so a test lists just what a user types after it:
  // Parse({"--lab"}) hands over "rwdemo", "--lab".
  AArguments.insert(AArguments.begin(), "rwdemo");
  return ParseCommandLine(AArguments);
}

// The experiment's options after "--experiment", or a failure naming what came instead.
TExperimentOptions Experiment(std::vector<const char*> AArguments) {
  // Goes in before Parse adds the name in front of it: Experiment({"--json"}) is parsed as
  // "rwdemo", "--experiment", "--json".
  AArguments.insert(AArguments.begin(), "--experiment");
  const auto parsed = Parse(AArguments);
  // ADD_FAILURE records the failure and carries on. The ASSERT macros return without a value, so
  // they can't be used in a function that returns options. The caller gets default options and its
  // own comparisons still run, so one refused line may report several failures.
  if (const auto* answer = std::get_if<TCommandLineAnswer>(&parsed)) {
    ADD_FAILURE() << "an answer instead of a run: " << answer->Text;
    return {};
  }
  // The answer was ruled out above, so this std::get can't throw. The pointer leads into the local
  // variable parsed, which is why the options are returned as a copy.
  const auto* options = std::get_if<TExperimentOptions>(&std::get<TMode>(parsed));
  if (options == nullptr) {
    ADD_FAILURE() << "not the experiment: mode " << std::get<TMode>(parsed).index();
    return {};
  }
  return *options;
}

// One row of the mode table: the words after the program's name and the mode they must select. The
// printer for TOutOfPlace also borrows this type, for its words alone.
struct TModeRow {
  std::vector<const char*> Arguments;
  // TMode's index: the window, the lab, the experiment.
  std::size_t Mode;
};

// GoogleTest finds this by argument-dependent lookup when it names a row in its output, so it must
// stay in the same namespace as the row's type. Without it a row would be shown as raw bytes.
void PrintTo(const TModeRow& ARow, std::ostream* AOut) {
  const char* gap = "";
  constexpr std::size_t kShown = 40;
  // The view measures the text up to its terminating null, and substr stops at the end of a
  // shorter one. A word of 40 characters is printed whole; the 307 characters of kLongLock become
  // the first 40 and "...".
  for (const std::string_view argument : ARow.Arguments) {
    *AOut << gap << argument.substr(0, kShown) << (argument.size() > kShown ? "..." : "");
    // Empty for the first word and a space from then on, so the words are separated with no blank
    // at either end.
    gap = " ";
  }
  // An empty list prints nothing in the loop, and a row without a label would be hard to tell from
  // a missing one.
  if (ARow.Arguments.empty()) {
    *AOut << "no arguments";
  }
}

class CommandLineModeTest : public testing::TestWithParam<TModeRow> {};

// The mode named anywhere, the toolkit's options around it (one word or two)
// let through; the window modes ignore what they do not know.
TEST_P(CommandLineModeTest, ChoosesTheModeNamed) {
  const auto parsed = Parse(GetParam().Arguments);
  // The text after << is evaluated just when the assertion fails. The variant then holds the
  // answer, so the std::get in the message can't throw and the parser's own error is shown.
  ASSERT_TRUE(std::holds_alternative<TMode>(parsed)) << std::get<TCommandLineAnswer>(parsed).Text;
  EXPECT_EQ(std::get<TMode>(parsed).index(), GetParam().Mode);
}

// The numbers are positions in TMode's list of alternatives, so reordering that list means
// changing them here. Unknown words such as "--colour=red" appear in window and lab rows alone,
// since the experiment refuses them. Several rows put the mode last, which shows that options
// before it are not judged until the whole line has been searched for a mode.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineModeTest,
                         testing::Values(TModeRow{{}, 0},
                                         TModeRow{{"-platform", "xcb", "-style", "fusion"}, 0},
                                         TModeRow{{"-reverse", "somefile", "--colour=red"}, 0},
                                         TModeRow{{"--lab"}, 1},
                                         TModeRow{{"-platform", "xcb", "--lab", "-reverse"}, 1},
                                         TModeRow{{"--readers=3", "--colour=red", "--lab"}, 1},
                                         TModeRow{{"--experiment"}, 2},
                                         TModeRow{{"--json", "--readers=3", "--experiment"}, 2}));

// The lab's options before, after and around --lab, the toolkit's among
// them: each presets the lab, the trace path too.
TEST(CommandLineTest, TheLabTakesItsOptionsInAnyOrder) {
  // Starts from the defaults and changes what the lines below name, so the comparison also proves
  // that the readers and the fill interval, which no line mentions, keep their default values.
  TLabSettings expected;
  expected.Lock = TLockChoice::None;
  expected.Writers = 3;
  expected.Pause = 0us;
  expected.Hold = 2ms;
  // The three lists mean the same thing. The last one also gives two values as separate words,
  // "--hold-ms" "2" and "--trace" "t.json", where the others join name and value with an equals
  // sign.
  for (const auto& arguments : {
           std::vector<const char*>{"--lab", "--lock=none", "--writers=3", "--pause-ms=0",
                                    "--hold-ms=2", "--trace=t.json"},
           std::vector<const char*>{"--lock=none", "--writers=3", "--pause-ms=0", "--hold-ms=2",
                                    "--trace=t.json", "--lab"},
           std::vector<const char*>{"-style", "fusion", "--hold-ms", "2", "--lock=none", "--lab",
                                    "--pause-ms=0", "--trace", "t.json", "--writers=3"},
       }) {
    const auto parsed = Parse(arguments);
    ASSERT_TRUE(std::holds_alternative<TMode>(parsed)) << std::get<TCommandLineAnswer>(parsed).Text;
    // std::get_if gives null for another mode, so the check after it can report which mode came
    // instead before the pointer is used.
    const auto* lab = std::get_if<TLabMode>(&std::get<TMode>(parsed));
    ASSERT_NE(lab, nullptr) << "mode " << std::get<TMode>(parsed).index();
    EXPECT_EQ(lab->Settings, expected) << DescribeSettings(lab->Settings);
    EXPECT_EQ(lab->TracePath, "t.json");
  }
  // With no options the settings must equal the defaults and no trace path may be set. Should the
  // parser choose something else, std::get throws and GoogleTest reports the exception as a
  // failure.
  const auto plain = Parse({"--lab"});
  EXPECT_EQ(std::get<TLabMode>(std::get<TMode>(plain)).Settings, TLabSettings{});
  EXPECT_FALSE(std::get<TLabMode>(std::get<TMode>(plain)).TracePath);
}

// The window and the lab let "-style" "fusion" through. Here it is refused although it stands
// before "--experiment", so the mode is known before the words are judged. The error names the
// first unknown word, "-style", and not its value.
TEST(CommandLineTest, TheExperimentRefusesTheToolkitsOptions) {
  const auto parsed = Parse({"-style", "fusion", "--experiment", "--json"});
  ASSERT_TRUE(std::holds_alternative<TCommandLineAnswer>(parsed));
  EXPECT_EQ(std::get<TCommandLineAnswer>(parsed).Text,
            "rwdemo: error: -style: unknown option (see rwdemo --help)\n");
  EXPECT_EQ(std::get<TCommandLineAnswer>(parsed).Status, 2);
}

// --help anywhere: the usage of every mode, each range as the parser keeps it.
TEST(CommandLineTest, TheHelpShowsEveryModeAndEachRange) {
  for (const auto& arguments : {std::vector<const char*>{"--help"},
                                std::vector<const char*>{"--experiment", "--json", "--help"}}) {
    const auto parsed = Parse(arguments);
    ASSERT_TRUE(std::holds_alternative<TCommandLineAnswer>(parsed));
    // The names bind to the answer's members in the order they are declared, text first and then
    // status. They refer into parsed, which lives until the end of the loop's body.
    const auto& [text, status] = std::get<TCommandLineAnswer>(parsed);
    EXPECT_EQ(status, 0);
    for (const char* line : {"Usage: rwdemo",
                             "--lab",
                             "--experiment",
                             "--version",
                             "--lock LOCK:{writer-first,reader-first,strict-writer-first,none}",
                             "--readers N:1 to 10",
                             "--writers N:1 to 3",
                             "--pause-ms X:0 to 1000",
                             "--hold-ms X:0 to 50",
                             "--fill-every-ms N:1 to 10000",
                             "--seconds S:0.001 to 3600",
                             "--trace FILE",
                             "--json",
                             "--step",
                             "--search",
                             "--replay FILE",
                             "--variant NAME",
                             "--goal GOAL",
                             "--passes K:0 to 3",
                             "--preemptions P:0 to 20",
                             "--schedule-out FILE"}) {
      // A plain substring search: it proves that the wording is present, whatever its position.
      // The entries with ranges must match the help's spacing exactly, as in "--readers N:1 to
      // 10".
      EXPECT_NE(text.find(line), std::string::npos) << line << " not in:\n" << text;
    }
  }
}

// The step modes take their options into the search's command, the step
// window's preset; each default as documented.
TEST(CommandLineTest, TheStepModesTakeTheirOptions) {
  // Readers, writers and passes get three different numbers, 1, 2 and 3, so a mix-up between them
  // would show in the comparison of the shape.
  const auto search =
      Parse({"--search", "--variant=drain_skipped", "--readers=1", "--writers=2", "--passes=3",
             "--goal=exclusion", "--preemptions=2", "--schedule-out=s.txt", "--json"});
  ASSERT_TRUE(std::holds_alternative<TMode>(search));
  const auto* command = std::get_if<TSearchCommand>(&std::get<TMode>(search));
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->Variant, "drain_skipped");
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // separate macro arguments.
  EXPECT_EQ(command->Shape, (TStepShape{1, 2, 3}));
  EXPECT_EQ(command->Goal, TStepGoal::Exclusion);
  EXPECT_EQ(command->Preemptions, 2);
  EXPECT_EQ(command->ScheduleOut, "s.txt");
  EXPECT_TRUE(command->Json);

  // The step mode has a window, so the toolkit's options pass through here, while the search
  // refuses them in a table below. The defaults are the variant "program" with two readers, one
  // writer and one pass; the goal and the preemptions stay unset instead of taking a value.
  const auto step = Parse({"-style", "fusion", "--step"});
  ASSERT_TRUE(std::holds_alternative<TMode>(step));
  const auto* window = std::get_if<TStepMode>(&std::get<TMode>(step));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Preset.Variant, "program");
  EXPECT_EQ(window->Preset.Shape, (TStepShape{2, 1, 1}));
  EXPECT_FALSE(window->Preset.Goal);
  EXPECT_FALSE(window->Preset.Preemptions);

  // A replay without "--variant" leaves the variant unset, unlike the step mode, which fills in
  // "program".
  const auto replay = Parse({"--replay=a.schedule", "--json"});
  ASSERT_TRUE(std::holds_alternative<TMode>(replay));
  const auto* follow = std::get_if<TReplayCommand>(&std::get<TMode>(replay));
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->File, "a.schedule");
  EXPECT_FALSE(follow->Variant);
  EXPECT_TRUE(follow->Json);
}

// --version anywhere: one line.
TEST(CommandLineTest, TheVersionIsOneLine) {
  for (const auto& arguments : {std::vector<const char*>{"-platform", "xcb", "--version"},
                                std::vector<const char*>{"--lab", "--version"},
                                std::vector<const char*>{"--experiment", "--json", "--version"}}) {
    const auto parsed = Parse(arguments);
    ASSERT_TRUE(std::holds_alternative<TCommandLineAnswer>(parsed));
    const auto& [text, status] = std::get<TCommandLineAnswer>(parsed);
    EXPECT_EQ(status, 0);
    // A search backwards from position 0 can match nowhere but at the start, so this tests the
    // prefix without scanning the rest of the text.
    EXPECT_EQ(text.rfind("rwdemo ", 0), 0U) << text;
    // The first newline must be the last character, which means exactly one line. An empty text
    // would pass this check, as both sides would be npos, but it fails the prefix check above.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
  }
}

TEST(CommandLineTest, NoOptionsGiveTheExperimentsDefaults) {
  const TExperimentOptions options = Experiment({});
  // Compares with the default settings as a whole first. The literals after it pin the numbers
  // themselves, because a changed default would alter both sides of this comparison alike.
  EXPECT_EQ(options.Settings, TLabSettings{});
  EXPECT_EQ(options.Settings.Lock, TLockChoice::WriterFirst);
  EXPECT_EQ(options.Settings.Readers, 10);
  EXPECT_EQ(options.Settings.Writers, 1);
  EXPECT_EQ(options.Settings.Pause, 10ms);
  EXPECT_EQ(options.Settings.Hold, 0us);
  EXPECT_EQ(options.Settings.FillEvery, 100ms);
  EXPECT_EQ(options.Duration, 3s);
  EXPECT_FALSE(options.TracePath);
  EXPECT_FALSE(options.Json);
}

TEST(CommandLineTest, EveryOptionIsTakenAndTheLastOfANameWins) {
  // "--lock" is given twice, and the later reader-first must replace none. The fractions check the
  // conversion to finer units: 0.25 ms becomes 250 us, and 0.5 s becomes 500 ms.
  const TExperimentOptions options = Experiment(
      {"--lock=none", "--lock=reader-first", "--readers=1", "--writers=2", "--pause-ms=0.25",
       "--hold-ms=50", "--fill-every-ms=7", "--seconds=0.5", "--trace=t.json", "--json"});
  EXPECT_EQ(options.Settings.Lock, TLockChoice::ReaderFirst);
  EXPECT_EQ(options.Settings.Readers, 1);
  EXPECT_EQ(options.Settings.Writers, 2);
  EXPECT_EQ(options.Settings.Pause, 250us);
  EXPECT_EQ(options.Settings.Hold, 50ms);
  EXPECT_EQ(options.Settings.FillEvery, 7ms);
  EXPECT_EQ(options.Duration, 500ms);
  EXPECT_EQ(options.TracePath, "t.json");
  EXPECT_TRUE(options.Json);
  // The description turns the durations back into the units of the options, and uses the singular
  // for a count of one: "1 reader" beside "2 writers".
  EXPECT_EQ(DescribeRun(options),
            "lock reader-first, 1 reader, 2 writers, pause 0.25 ms, hold 50 ms, fill every 7 ms, "
            "0.5 s");
}

// Each end of each range is taken, in decimals as written.
TEST(CommandLineTest, EachLimitIsTaken) {
  // The smallest accepted values. The least duration, 0.001 s, must arrive as exactly 1 ms and not
  // be rounded to zero.
  const TExperimentOptions least =
      Experiment({"--readers=1", "--writers=1", "--pause-ms=0", "--hold-ms=0", "--fill-every-ms=1",
                  "--seconds=0.001"});
  EXPECT_EQ(least.Settings.Readers, 1);
  EXPECT_EQ(least.Settings.Writers, 1);
  EXPECT_EQ(least.Settings.Pause, 0us);
  EXPECT_EQ(least.Settings.Hold, 0us);
  EXPECT_EQ(least.Settings.FillEvery, 1ms);
  EXPECT_EQ(least.Duration, 1ms);
  // "010" must be read as decimal ten; read as octal it would give 8, which is also in range and
  // would pass unnoticed without the comparison below. "50.000" equals the upper limit, so
  // trailing zeros do no harm, whereas 50.001 is refused in the table further down.
  const TExperimentOptions most =
      Experiment({"--readers=010", "--writers=3", "--pause-ms=1000", "--hold-ms=50.000",
                  "--fill-every-ms=10000", "--seconds=3600"});
  EXPECT_EQ(most.Settings.Readers, 10);
  EXPECT_EQ(most.Settings.Writers, 3);
  EXPECT_EQ(most.Settings.Pause, 1s);
  EXPECT_EQ(most.Settings.Hold, 50ms);
  EXPECT_EQ(most.Settings.FillEvery, 10s);
  EXPECT_EQ(most.Duration, 3600s);
}

// One row of the table of bad arguments: a single word, and the error it must cause. The line is
// kept without its prefix and newline, which the test adds.
struct TWrongArgument {
  const char* Argument;
  // The line on stderr, after "rwdemo: error: ".
  const char* Line;
};

void PrintTo(const TWrongArgument& ARow, std::ostream* AOut) { *AOut << ARow.Argument; }

class CommandLineWrongArgumentTest : public testing::TestWithParam<TWrongArgument> {};

// One line that names the option and says what it must be, and status 2.
TEST_P(CommandLineWrongArgumentTest, IsRefusedWithOneLineNamingIt) {
  // The words in front are valid, so a refusal comes from the row's own argument. In the rows for
  // "--readers" the good value 3 comes first, and the bad one after it must still be refused.
  const auto parsed = Parse({"--experiment", "--readers=3", GetParam().Argument});
  ASSERT_TRUE(std::holds_alternative<TCommandLineAnswer>(parsed));
  const auto& answer = std::get<TCommandLineAnswer>(parsed);
  EXPECT_EQ(answer.Status, 2);
  EXPECT_EQ(answer.Text, std::string("rwdemo: error: ") + GetParam().Line + "\n");
}

// Numbers just outside a limit stand beside forms the parser doesn't accept: "1e3" is refused
// although it would equal the allowed 1000, and so is "0x5", which would be 5. The row with
// control characters shows that they are quoted as hexadecimal, a newline becoming the four
// characters \x0a, which keeps the error on one line.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineWrongArgumentTest,
    testing::Values(
        TWrongArgument{"--lock=fair",
                       "--lock: fair not in {writer-first,reader-first,strict-writer-first,none}"},
        TWrongArgument{"--readers=0", "--readers: 0 is not a whole number from 1 to 10"},
        TWrongArgument{"--readers=11", "--readers: 11 is not a whole number from 1 to 10"},
        TWrongArgument{"--readers=2.5", "--readers: 2.5 is not a whole number from 1 to 10"},
        TWrongArgument{"--readers=0x5", "--readers: 0x5 is not a whole number from 1 to 10"},
        TWrongArgument{"--writers=0", "--writers: 0 is not a whole number from 1 to 3"},
        TWrongArgument{"--writers=4", "--writers: 4 is not a whole number from 1 to 3"},
        TWrongArgument{"--readers=", "--readers: needs a value, not an empty one"},
        TWrongArgument{"--pause-ms=-1", "--pause-ms: -1 is not a number from 0 to 1000"},
        TWrongArgument{"--pause-ms=1e3", "--pause-ms: 1e3 is not a number from 0 to 1000"},
        TWrongArgument{"--pause-ms=nan", "--pause-ms: nan is not a number from 0 to 1000"},
        TWrongArgument{"--hold-ms=50.001", "--hold-ms: 50.001 is not a number from 0 to 50"},
        TWrongArgument{"--fill-every-ms=0",
                       "--fill-every-ms: 0 is not a whole number from 1 to 10000"},
        TWrongArgument{"--seconds=0", "--seconds: 0 is not a number from 0.001 to 3600"},
        TWrongArgument{"--seconds=3601", "--seconds: 3601 is not a number from 0.001 to 3600"},
        TWrongArgument{"--seconds=3s", "--seconds: 3s is not a number from 0.001 to 3600"},
        TWrongArgument{"--trace=", "--trace: needs a value, not an empty one"},
        TWrongArgument{"--seconds=", "--seconds: needs a value, not an empty one"},
        TWrongArgument{"--lock=a\nb\x1b[2J",
                       "--lock: a\\x0ab\\x1b[2J not in "
                       "{writer-first,reader-first,strict-writer-first,none}"},
        TWrongArgument{"--json=yes", "--json: takes no value"},
        TWrongArgument{"--speed=9", "--speed=9: unknown option (see rwdemo --help)"},
        TWrongArgument{
            "--lock",
            "--lock: 1 required LOCK:{writer-first,reader-first,strict-writer-first,none} missing"},
        TWrongArgument{"readers=3", "readers=3: unknown option (see rwdemo --help)"},
        TWrongArgument{"--lab", "--lab: not with --experiment (one mode at a time)"}));

// One row for a whole command line, since here the mode itself may be absent, doubled or wrong for
// an option. The expected line is a std::string because the rows with long input build it by
// joining pieces.
struct TOutOfPlace {
  std::vector<const char*> Arguments;
  // The line on stderr, after "rwdemo: error: ".
  std::string Line;
};

// Kept at namespace scope because the table stores pointers from c_str(), which must stay valid
// until the tests have run. The value has 300 characters, past the 200 that an error quotes.
const std::string kLongLock = "--lock=" + std::string(300, 'x');
// The parentheses matter: braces would choose the constructor that takes a list of characters.
const std::string kLongUnknown(300, '-');

void PrintTo(const TOutOfPlace& ARow, std::ostream* AOut) {
  // Reuses the printer above for its spacing and shortening. The 0 fills the mode field, which
  // that printer doesn't show.
  PrintTo(TModeRow{ARow.Arguments, 0}, AOut);
}

class CommandLineOutOfPlaceTest : public testing::TestWithParam<TOutOfPlace> {};

// An option of ours without its mode, or with the other, is refused as a bad
// value is: one line naming the first such, and status 2; the toolkit's
// options are still let through.
TEST_P(CommandLineOutOfPlaceTest, IsRefusedWithOneLineNamingIt) {
  // The row is passed as it stands, with no mode added, because a missing mode is one of the cases
  // under test.
  const auto parsed = Parse(GetParam().Arguments);
  ASSERT_TRUE(std::holds_alternative<TCommandLineAnswer>(parsed));
  const auto& answer = std::get<TCommandLineAnswer>(parsed);
  EXPECT_EQ(answer.Status, 2);
  EXPECT_EQ(answer.Text, std::string("rwdemo: error: ") + GetParam().Line + "\n");
}

// Where a line has several misplaced options, the first is named: "--hold-ms=2" "--writers=2"
// reports "--hold-ms". The search applies tighter limits after the general ones. "--readers=4"
// lies within 1 to 10 but fails the step modes' 1 to 3, so its error has different wording.
// "--passes=0" is in range too, yet is refused unless the goal is starvation, which in turn needs
// a single writer.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineOutOfPlaceTest,
    testing::Values(
        TOutOfPlace{{"--lock=none"}, "--lock: only with --lab or --experiment"},
        TOutOfPlace{{"-style", "fusion", "--hold-ms=2", "--writers=2"},
                    "--hold-ms: only with --lab or --experiment"},
        TOutOfPlace{{"--writers=2"},
                    "--writers: only with --lab, --experiment, --step or --search"},
        TOutOfPlace{{"--step", "--lock=none"}, "--lock: only with --lab or --experiment"},
        TOutOfPlace{{"--variant=program"}, "--variant: only with --step, --search or --replay"},
        TOutOfPlace{{"--replay=f", "--goal=stuck"}, "--goal: only with --step or --search"},
        TOutOfPlace{{"--step", "--schedule-out=f"}, "--schedule-out: only with --search"},
        TOutOfPlace{{"--step", "--json"}, "--json: only with --experiment, --search or --replay"},
        TOutOfPlace{{"--search", "--step"}, "--step: not with --search (one mode at a time)"},
        TOutOfPlace{{"--search", "-style", "fusion"}, "-style: unknown option (see rwdemo --help)"},
        TOutOfPlace{{"--search", "--readers=4"}, "step mode: readers must be from 1 to 3"},
        TOutOfPlace{{"--search", "--writers=3"}, "step mode: writers must be from 1 to 2"},
        TOutOfPlace{{"--search", "--passes=0"}, "--passes=0: goes only with --goal=starvation"},
        TOutOfPlace{{"--search", "--goal=starvation", "--writers=2", "--passes=0"},
                    "--goal=starvation: starvation needs one writer and passes without "
                    "end (--writers=1 --passes=0)"},
        TOutOfPlace{{"--search", "--goal=stuck", "--passes=0"},
                    "--goal=stuck: passes without end (--passes=0) go only with "
                    "--goal=starvation"},
        TOutOfPlace{{"--search", "--variant=nope"},
                    "--variant: nope not in {program,drain_skipped,wake_before_store,"
                    "phase_flip_removed,reader_joins_past_waiting_writer}"},
        TOutOfPlace{{"--search", "--passes=4"}, "--passes: 4 is not a whole number from 0 to 3"},
        TOutOfPlace{{"--trace=t.json"}, "--trace: only with --lab or --experiment"},
        TOutOfPlace{{"--seconds=1"}, "--seconds: only with --experiment"},
        TOutOfPlace{{"--lab", "--lock=none", "--seconds=1", "--json"},
                    "--seconds: only with --experiment"},
        TOutOfPlace{{"--json", "--lab"}, "--json: only with --experiment, --search or --replay"},
        TOutOfPlace{{"--lab", "--readers=3", "--experiment"},
                    "--experiment: not with --lab (one mode at a time)"},
        TOutOfPlace{{"--lab", "--writers=4"}, "--writers: 4 is not a whole number from 1 to 3"},
        // An empty value is refused, never filled with the next argument.
        TOutOfPlace{{"--experiment", "--trace=", "--json"},
                    "--trace: needs a value, not an empty one"},
        TOutOfPlace{{"--experiment", "--trace", "", "--json"},
                    "--trace: needs a value, not an empty one"},
        TOutOfPlace{{"--experiment", "--readers=", "--seconds=0.01"},
                    "--readers: needs a value, not an empty one"},
        TOutOfPlace{{"--replay=", "--json"}, "--replay: needs a value, not an empty one"},
        TOutOfPlace{{"--experiment", "--trace", "--json"},
                    "--trace: needs a value, not the option --json"},
        // A flag refuses any value, in the same words.
        TOutOfPlace{{"--search="}, "--search: takes no value"},
        TOutOfPlace{{"--experiment", "--json=true"}, "--json: takes no value"},
        TOutOfPlace{{"--experiment=yes"}, "--experiment: takes no value"},
        TOutOfPlace{{"--help=1"}, "--help: takes no value"},
        TOutOfPlace{{"--version=x"}, "--version: takes no value"},
        // What the user gave is quoted up to 200 bytes.
        TOutOfPlace{{"--experiment", kLongLock.c_str()},
                    "--lock: " + std::string(200, 'x') +
                        "... not in {writer-first,reader-first,strict-writer-first,none}"},
        TOutOfPlace{{"--search", kLongUnknown.c_str()},
                    std::string(200, '-') + "...: unknown option (see rwdemo --help)"}));

}  // namespace
}  // namespace rwdemo
