// SaveTrace, which the experiment's --trace and the lab window's "Save trace"
// both use: the whole trace written, or a reason that names the file and no
// half-written file left behind; and what the trace says: the settings, a
// fixed set of slice names, a track only for a worker that did something,
// and each let-in arrow bound to its two slices by the slices themselves.
#include "experiment/trace_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/trace_json.h"

namespace rwdemo {
namespace {

namespace fs = std::filesystem;

TTraceEvent Step(std::int64_t ATime, std::int32_t ALane, TTraceStep AStep, std::uint32_t AArg = 0) {
  return {ATime, AArg, static_cast<std::uint8_t>(ALane), AStep};
}

// A reader's pass, then a fill.
TTimeline PassAndFill() {
  TTimeline timeline(TRetention::KeepFirst, 100);
  timeline.Add(std::vector{
      Step(0, 0, TTraceStep::Ask), Step(10, 0, TTraceStep::In), Step(50, 0, TTraceStep::Out),
      Step(20, kFirstWriterLane, TTraceStep::Ask), Step(60, kFirstWriterLane, TTraceStep::In, 1),
      Step(90, kFirstWriterLane, TTraceStep::Out, 1)});
  return timeline;
}

std::string Contents(const fs::path& APath) {
  const std::ifstream file(APath, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct TSaveRow {
  const char* Name;
  // Inside a new folder, or a file of the system's own.
  const char* Where;
  // A longer file is there before: a saved trace replaces it whole.
  bool Before;
  bool Saved;
};

void PrintTo(const TSaveRow& ARow, std::ostream* AOut) { *AOut << ARow.Name; }

class SaveTraceTest : public testing::TestWithParam<TSaveRow> {
 protected:
  void SetUp() override {
    FFolder = fs::temp_directory_path() /
              ("rwdemo-trace-file-test-" + std::to_string(std::random_device{}()));
    ASSERT_TRUE(fs::create_directory(FFolder)) << FFolder;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(FFolder, ignored);
  }

  fs::path FFolder;
};

TEST_P(SaveTraceTest, WritesTheWholeTraceOrSaysWhyNot) {
  const TSaveRow& row = GetParam();
  // "/...": a file of the system's own, which is written to and left there.
  const bool system = row.Where[0] == '/';
  const fs::path path = system ? fs::path(row.Where) : FFolder / row.Where;
  if (system && !fs::exists(path)) {
    GTEST_SKIP() << path << " is not on this system";
  }
  if (row.Before) {
    std::ofstream(path, std::ios::binary) << std::string(std::size_t{1} << 16U, 'x');
  }
  const TTimeline timeline = PassAndFill();
  const std::string error = SaveTrace(path, timeline, TLabSettings{}, 0, 100);
  if (!row.Saved) {
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    // A folder or a device stays what it was; no regular file is left.
    EXPECT_FALSE(fs::is_regular_file(path));
    EXPECT_EQ(fs::exists(path), system || std::string_view(row.Where) == ".");
    return;
  }
  EXPECT_EQ(error, "");
  std::ostringstream expected;
  WriteTraceJson(expected, timeline, TLabSettings{}, 0, 100);
  EXPECT_EQ(Contents(path), expected.str());
}

INSTANTIATE_TEST_SUITE_P(Table, SaveTraceTest,
                         testing::Values(TSaveRow{"a new file", "trace.json", false, true},
                                         TSaveRow{"an older file", "trace.json", true, true},
                                         TSaveRow{"an existing folder", ".", false, false},
                                         TSaveRow{"a missing folder", "missing/trace.json", false,
                                                  false},
                                         TSaveRow{"a full disk", "/dev/full", false, false}));

// Reader 0 lets the writer in as it leaves; the writer's leaving lets reader
// 1 in. Writer 1 is switched off all along; reader 2 never runs.
TTimeline TwoLetIns() {
  TTimeline timeline(TRetention::KeepFirst, 100);
  const std::int32_t writer = kFirstWriterLane;
  timeline.Add(std::vector{
      Step(5, WriterLane(1), TTraceStep::Off), Step(0, 0, TTraceStep::Ask),
      Step(10, 0, TTraceStep::In), Step(50, 0, TTraceStep::Out), Step(70, 1, TTraceStep::Ask),
      Step(95, 1, TTraceStep::In), Step(120, 1, TTraceStep::Out), Step(20, writer, TTraceStep::Ask),
      Step(60, writer, TTraceStep::In, 7), Step(90, writer, TTraceStep::Out, 7)});
  return timeline;
}

// The trace's events, one a line, by their thread's track ("tid") and name.
class TTraceLines {
 public:
  explicit TTraceLines(const std::string& AText) {
    std::istringstream lines(AText);
    for (std::string line; std::getline(lines, line);) {
      FLines.push_back(line);
    }
  }

  // The one slice named AName on ATrack's track.
  [[nodiscard]] std::string Slice(std::int32_t ATrack, const std::string& AName) const {
    std::string found;
    for (const std::string& line : FLines) {
      if (line.find(R"("ph": "X", "pid": 1, "tid": )" + std::to_string(ATrack) + R"(, "name": ")" +
                    AName + R"(")") != std::string::npos) {
        EXPECT_EQ(found, "") << "two slices " << AName << " on track " << ATrack;
        found = line;
      }
    }
    EXPECT_NE(found, "") << "no slice " << AName << " on track " << ATrack;
    return found;
  }

  // The flow id ALine's slice carries in ADirection ("in" or "out"); -1
  // without.
  [[nodiscard]] static std::int64_t Flow(const std::string& ALine, const std::string& ADirection) {
    const std::string id = Field(ALine, R"("bind_id": )", ',');
    if (id.empty() || ALine.find(R"("bind_id": )" + id + R"(, "flow_)" + ADirection +
                                 R"(": true)") == std::string::npos) {
      return -1;
    }
    return std::stoll(id);
  }

  // The text of ALine from just after AAfter up to the next AEnd; empty
  // when ALine has no AAfter. (Plain searches: GCC 12 warns inside
  // <regex> when optimising.)
  [[nodiscard]] static std::string Field(const std::string& ALine, const std::string& AAfter,
                                         char AEnd) {
    const std::size_t at = ALine.find(AAfter);
    if (at == std::string::npos) {
      return {};
    }
    const std::size_t begin = at + AAfter.size();
    return ALine.substr(begin, ALine.find(AEnd, begin) - begin);
  }

  [[nodiscard]] const std::vector<std::string>& Lines() const { return FLines; }

 private:
  std::vector<std::string> FLines;
};

TEST(TraceJsonTest, NamesTheProcessForItsSettingsAndGivesThemAsMetadata) {
  TLabSettings settings;
  settings.Lock = TLockChoice::None;
  settings.Writers = 2;
  settings.Pause = std::chrono::microseconds(250);
  std::ostringstream text;
  WriteTraceJson(text, TwoLetIns(), settings, 0, 130);
  const TTraceLines trace(text.str());
  ASSERT_GE(trace.Lines().size(), 2U);
  EXPECT_EQ(trace.Lines()[1],
            R"({"ph": "M", "pid": 1, "name": "process_name", "args": {"name": "rwdemo lab: none, )"
            R"(10 readers, 2 writers, pause 0.25 ms, hold 0 ms, fill every 100 ms", "lock": )"
            R"("none", "readers": 10, "writers": 2, "pause_ms": 0.25, "hold_ms": 0, )"
            R"("fill_every_ms": 100}},)");
}

// A fixed set of names, the fill and the torn flag as args; a track only for
// the lanes that did something: readers 0 and 1 and the writer (tracks 1, 2
// and 11), not reader 2 nor writer 1, which was off all along.
TEST(TraceJsonTest, SlicesHaveFixedNamesOnTheTracksOfWorkersThatRan) {
  std::ostringstream text;
  WriteTraceJson(text, TwoLetIns(), TLabSettings{}, 0, 130);
  const TTraceLines trace(text.str());
  std::set<std::string> names;
  std::set<std::string> tracks;
  std::set<std::string> slicesTracks;
  for (const std::string& line : trace.Lines()) {
    if (const std::string track = TTraceLines::Field(line, R"("ph": "X", "pid": 1, "tid": )", ',');
        !track.empty()) {
      slicesTracks.insert(track);
      names.insert(TTraceLines::Field(line, R"("name": ")", '"'));
    } else if (line.find(R"("name": "thread_name")") != std::string::npos) {
      tracks.insert(TTraceLines::Field(line, R"("tid": )", ','));
    }
  }
  EXPECT_EQ(names, (std::set<std::string>{"waiting", "let in", "reading", "writing", "pausing"}));
  EXPECT_EQ(tracks, (std::set<std::string>{"1", "2", "11"}));
  EXPECT_EQ(slicesTracks, tracks);
  EXPECT_NE(trace.Slice(11, "writing").find(R"("args": {"fill": 7})"), std::string::npos);
  EXPECT_NE(trace.Slice(1, "reading").find(R"("args": {"torn": false})"), std::string::npos);
}

// Each arrow leaves the slice that ended at the leaving and ends in the "let
// in" slice that began there, both named by one id on the slices
// themselves; no other slice carries one.
TEST(TraceJsonTest, EachArrowIsBoundToTheSliceThatLeftAndTheOneLetIn) {
  std::ostringstream text;
  WriteTraceJson(text, TwoLetIns(), TLabSettings{}, 0, 130);
  const TTraceLines trace(text.str());
  const std::int64_t readerLeaves = TTraceLines::Flow(trace.Slice(1, "reading"), "out");
  const std::int64_t writerLeaves = TTraceLines::Flow(trace.Slice(11, "writing"), "out");
  EXPECT_GT(readerLeaves, 0);
  EXPECT_GT(writerLeaves, 0);
  EXPECT_NE(readerLeaves, writerLeaves);
  EXPECT_EQ(TTraceLines::Flow(trace.Slice(11, "let in"), "in"), readerLeaves);
  EXPECT_EQ(TTraceLines::Flow(trace.Slice(2, "let in"), "in"), writerLeaves);
  EXPECT_EQ(std::ranges::count_if(trace.Lines(),
                                  [](const std::string& ALine) {
                                    return ALine.find("bind_id") != std::string::npos;
                                  }),
            4);
}

}  // namespace
}  // namespace rwdemo
