// Step mode's schedules, through the commands the program runs for --replay
// and --search: each broken variant's puzzle solved by a saved schedule that
// the program's lock cannot follow; a search's schedule saved and replayed;
// and a malformed file refused with its line.
#include "experiment/step/step_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "experiment/step/step_schedule.h"

namespace rwdemo {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own for schedule files and runs the commands in-process, with
// string streams in place of the console.
class StepScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps apart processes that run the same test at once, and the test's name
    // keeps apart the tests of one process.
    FFolder = fs::temp_directory_path() /
              ("rwdemo_step_" + std::to_string(std::random_device{}()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(FFolder);
  }
  void TearDown() override { fs::remove_all(FFolder); }

  std::string Write(const std::string& AName, const std::string& AText) const {
    const fs::path path = FFolder / AName;
    // Binary mode keeps line ends, NULs and byte order marks exactly as given. The temporary
    // stream closes at the end of the statement, so the file is complete before its path is handed
    // out.
    std::ofstream(path, std::ios::binary) << AText;
    return path.string();
  }

  // Status as these tests see it: 0 when the command did its work, 1 when the output file cannot
  // be written, 2 for a file that is malformed or unreadable, 3 for a step that cannot be taken.
  struct TOutcome {
    int Status = 0;
    std::string Out;
    std::string Err;
  };
  static TOutcome Replay(const TReplayCommand& ACommand) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunReplay(ACommand, out, err);
    return {status, out.str(), err.str()};
  }

  fs::path FFolder;
};

// A schedule that ends in the variant's fault. In drain_skipped, R0 is in after two steps and W0
// stores to slot0 at step 5 without waiting for it to leave. In reader_joins_past_waiting_writer,
// W0 has set its bit at step 4, yet R1 reads at step 8.
struct TPuzzle {
  const char* Variant;
  TStepShape Shape;
  // The goal's name as the JSON verdict spells it.
  const char* Goal;
  // Each entry names thread, function, and object with operation, and the order is what makes the
  // fault. In wake_before_store the notify is step 8, the writer falls asleep at step 10 and the
  // store comes at step 11, so no later notify wakes the writer.
  std::vector<std::string> Steps;
  // The step (1 = the first) that the program's lock cannot take.
  std::size_t ProgramStops = 0;
};

// Each variant's shortest failing schedule, as the search finds it, with a
// last step that only the broken lock takes.
const std::vector<TPuzzle> kPuzzles = {
    {"drain_skipped",
     {1, 1, 1},
     "exclusion",
     {"R0 BeginRead FState.load", "R0 BeginRead FState.compare_exchange_weak",
      "W0 BeginWrite FWriters.lock", "W0 BeginWrite FState.fetch_or", "W0 Write slot0.store"},
     5},
    {"wake_before_store",
     {1, 1, 1},
     "stuck",
     {"R0 BeginRead FState.load", "R0 BeginRead FState.compare_exchange_weak", "R0 Read slot0.load",
      "R0 Read slot1.load", "W0 BeginWrite FWriters.lock", "W0 BeginWrite FState.fetch_or",
      "R0 EndRead FState.fetch_sub", "R0 WakeDrainedWriter FDrained.notify_one",
      "W0 BeginWrite FDrained.load", "W0 BeginWrite FDrained.wait",
      "R0 WakeDrainedWriter FDrained.store"},
     8},
    {"phase_flip_removed",
     {1, 1, 1},
     "stuck",
     {"W0 BeginWrite FWriters.lock", "W0 BeginWrite FState.fetch_or", "R0 BeginRead FState.load",
      "R0 BeginReadSlow FState.load", "R0 BeginReadSlow FState.compare_exchange_weak",
      "W0 Write slot0.store", "W0 Write slot1.store", "W0 EndWrite FState.load",
      "W0 EndWrite FState.compare_exchange_weak", "R0 BeginReadSlow FState.wait",
      "R0 BeginReadSlow FState.load", "W0 EndWrite FWriters.unlock",
      "W0 EndWrite FState.notify_all", "R0 BeginReadSlow FState.wait"},
     14},
    {"reader_joins_past_waiting_writer",
     {2, 1, 1},
     "writer-preference",
     {"R0 BeginRead FState.load", "R0 BeginRead FState.compare_exchange_weak",
      "W0 BeginWrite FWriters.lock", "W0 BeginWrite FState.fetch_or", "R1 BeginRead FState.load",
      "R1 BeginReadSlow FState.load", "R1 BeginReadSlow FState.compare_exchange_weak",
      "R1 Read slot0.load"},
     8},
};

TEST_F(StepScheduleTest, EachVariantsScheduleReachesItsGoalAndCannotBeFollowedOnTheProgramsLock) {
  for (const TPuzzle& puzzle : kPuzzles) {
    SCOPED_TRACE(puzzle.Variant);
    const std::string file = Write(std::string(puzzle.Variant) + ".schedule",
                                   ScheduleText({puzzle.Variant, puzzle.Shape, puzzle.Steps, {}}));

    // No variant is given here, so the replay uses the one named in the file; the last argument
    // asks for JSON.
    const TOutcome broken = Replay({file, std::nullopt, true});
    EXPECT_EQ(broken.Status, 0) << broken.Err;
    EXPECT_NE(
        broken.Out.find(R"("verdict": "broken", "goal": ")" + std::string(puzzle.Goal) + "\""),
        std::string::npos)
        << broken.Out;

    // The same file, now forced onto the program's lock: the replay must stop at the first step
    // that lock does not offer, and print no verdict.
    const TOutcome program = Replay({file, "program", true});
    EXPECT_EQ(program.Status, 3);
    EXPECT_TRUE(program.Out.empty()) << program.Out;
    // One line, naming the file's line of the step that cannot be taken.
    const std::string where = file + ":" + std::to_string(3 + puzzle.ProgramStops) + ": " +
                              puzzle.Steps[puzzle.ProgramStops - 1] + ":";
    EXPECT_NE(program.Err.find(where), std::string::npos) << program.Err;
    EXPECT_NE(program.Err.find("cannot be taken on program"), std::string::npos) << program.Err;
    EXPECT_EQ(std::count(program.Err.begin(), program.Err.end(), '\n'), 1) << program.Err;
  }
}

TEST_F(StepScheduleTest, ASearchsScheduleSavedIsReplayedToTheSameVerdict) {
  const std::string file = (FFolder / "found.schedule").string();
  TSearchCommand search;
  search.Variant = "wake_before_store";
  search.Shape = {1, 1, 1};
  search.ScheduleOut = file;
  search.Json = true;
  std::ostringstream searched;
  std::ostringstream searchErr;
  // Must succeed before going on, since the replay below reads the file that this search writes.
  ASSERT_EQ(RunSearch(search, searched, searchErr), 0) << searchErr.str();

  const TOutcome replayed = Replay({file, std::nullopt, true});
  ASSERT_EQ(replayed.Status, 0) << replayed.Err;
  // The same verdict, goal and steps; only the states and seconds differ.
  auto fromVerdict = [](const std::string& AJson) {
    // Cuts out the stretch from the states key up to the schedule key, which holds the values that
    // differ between a search and a replay. If the schedule key were absent, the second substr
    // would throw and fail the test.
    const std::size_t states = AJson.find(", \"states\"");
    return AJson.substr(0, states) + AJson.substr(AJson.find(", \"schedule\""));
  };
  EXPECT_EQ(fromVerdict(replayed.Out), fromVerdict(searched.str()));
  // Equal outputs could still share a wrong verdict, so the expected one is checked as well.
  EXPECT_NE(searched.str().find(R"("verdict": "broken", "goal": "stuck")"), std::string::npos);
}

TEST_F(StepScheduleTest, AnUnwritableScheduleOutEndsWithStatusOneBeforeAnySearch) {
  TSearchCommand search;
  // The parent folder does not exist, so the file cannot be created.
  search.ScheduleOut = (FFolder / "no-such-folder" / "out.schedule").string();
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunSearch(search, out, err), 1);
  EXPECT_TRUE(out.str().empty());
  EXPECT_NE(err.str().find("--schedule-out=" + *search.ScheduleOut + ": cannot write"),
            std::string::npos)
      << err.str();
}

TEST_F(StepScheduleTest, AMalformedFileIsRefusedWithItsLineAndStatusTwo) {
  const std::string head = "rwdemo schedule 1\nvariant program\nshape 1 reader, 1 writer, 1 pass\n";
  // Where is the line number as it follows the path in the message, and Says is a part of the
  // message's text.
  struct TCase {
    const char* Name;
    std::string Text;
    const char* Where;
    const char* Says;
  };
  const std::vector<TCase> cases = {
      {"empty", "", ":1:", "empty"},
      {"not a schedule", "hello\n", ":1:", "not a schedule"},
      {"another version", "rwdemo schedule 2\n", ":1:", "another version"},
      {"no variant line", "rwdemo schedule 1\n", ":2:", "variant NAME"},
      {"unknown variant", "rwdemo schedule 1\nvariant nope\n", ":2:", "no variant named nope"},
      {"no shape line", "rwdemo schedule 1\nvariant program\n", ":3:", "shape"},
      {"bad shape", "rwdemo schedule 1\nvariant program\nshape two readers\n", ":3:", "shape"},
      {"shape out of range",
       "rwdemo schedule 1\nvariant program\nshape 4 readers, 1 writer, 1 pass\n",
       ":3:", "readers must be from 1 to 3"},
      {"not a step", head + "R0 BeginRead\n", ":4:", "not a step"},
      {"thread outside the shape", head + "R0 BeginRead FState.load\nW1 BeginWrite FWriters.lock\n",
       ":5:", "no thread W1"},
      // Refused at the line that passes the bound, never read whole.
      {"a line too long", head + std::string(std::size_t{1} << 20U, 'x') + "\n",
       ":4:", "a line longer than 4096 bytes"},
      {"a NUL and an escape sequence", head + std::string("R0 Begin\0Read\x1b[2J\n", 18),
       ":4:", "not a step (THREAD FUNCTION OBJECT.OPERATION): R0 Begin\\x00Read\\x1b[2J"},
  };
  for (const TCase& bad : cases) {
    SCOPED_TRACE(bad.Name);
    // Each case overwrites the same file, so nothing of the case before it remains.
    const std::string file = Write("bad.schedule", bad.Text);
    const TOutcome outcome = Replay({file, std::nullopt, false});
    EXPECT_EQ(outcome.Status, 2);
    EXPECT_TRUE(outcome.Out.empty());
    EXPECT_NE(outcome.Err.find(file + bad.Where), std::string::npos) << outcome.Err;
    EXPECT_NE(outcome.Err.find(bad.Says), std::string::npos) << outcome.Err;
    // A single newline means a single line of error, even where the file's own text is quoted in
    // it.
    EXPECT_EQ(std::count(outcome.Err.begin(), outcome.Err.end(), '\n'), 1) << outcome.Err;
  }
  const TOutcome missing = Replay({(FFolder / "missing").string(), std::nullopt, false});
  EXPECT_EQ(missing.Status, 2);
  EXPECT_NE(missing.Err.find("cannot read"), std::string::npos) << missing.Err;
  // On Linux a folder can be opened like a file and fail only when it is read, so it is tested
  // apart from a path that does not exist.
  const TOutcome folder = Replay({FFolder.string(), std::nullopt, false});
  EXPECT_EQ(folder.Status, 2);
  EXPECT_NE(folder.Err.find(FFolder.string() + ": cannot read: "), std::string::npos) << folder.Err;
}

TEST_F(StepScheduleTest, AByteOrderMarkBeforeTheHeaderIsSkipped) {
  // The three bytes are the UTF-8 mark. The last escape ends at the r of the header, which is no
  // hex digit.
  const std::string file = Write("bom.schedule",
                                 "\xEF\xBB\xBFrwdemo schedule 1\nvariant program\n"
                                 "shape 1 reader, 1 writer, 1 pass\n"
                                 "R0 BeginRead FState.load\n");
  const TOutcome outcome = Replay({file, std::nullopt, false});
  // One step is a complete schedule here: a replay need not reach a goal or finish its passes to
  // end with status 0.
  EXPECT_EQ(outcome.Status, 0) << outcome.Err;
  EXPECT_TRUE(outcome.Out.starts_with("program, ")) << outcome.Out;
}

}  // namespace
}  // namespace rwdemo
