// SaveTrace, which the experiment's --trace and the lab window's "Save trace"
// both use: the whole trace written, or a reason that names the file and no
// half-written file left behind.
#include "experiment/trace_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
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
  const std::string error = SaveTrace(path, timeline, 0, 100);
  if (!row.Saved) {
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    // A folder or a device stays what it was; no regular file is left.
    EXPECT_FALSE(fs::is_regular_file(path));
    EXPECT_EQ(fs::exists(path), system || std::string_view(row.Where) == ".");
    return;
  }
  EXPECT_EQ(error, "");
  std::ostringstream expected;
  WriteTraceJson(expected, timeline, 0, 100);
  EXPECT_EQ(Contents(path), expected.str());
}

INSTANTIATE_TEST_SUITE_P(Table, SaveTraceTest,
                         testing::Values(TSaveRow{"a new file", "trace.json", false, true},
                                         TSaveRow{"an older file", "trace.json", true, true},
                                         TSaveRow{"an existing folder", ".", false, false},
                                         TSaveRow{"a missing folder", "missing/trace.json", false,
                                                  false},
                                         TSaveRow{"a full disk", "/dev/full", false, false}));

}  // namespace
}  // namespace rwdemo
