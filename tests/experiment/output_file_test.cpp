// WriteOutputFile and TryOutputFile, which write every file the program
// writes: a target is replaced by a whole new file or left as it was, and
// nothing else is ever left in its folder.
#include "experiment/output_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace rwdemo {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that the bytes compare exactly as they lie on disk. A file that cannot be
// opened reads as an empty string, not as an error, so the tests check Names() as well.
std::string Contents(const fs::path& APath) {
  const std::ifstream file(APath, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps test runs going on at once apart. create_directory returns false for
    // a folder that already exists, so a clash stops the test instead of sharing the folder.
    FFolder = fs::temp_directory_path() /
              ("rwdemo-output-file-test-" + std::to_string(std::random_device{}()));
    ASSERT_TRUE(fs::create_directory(FFolder)) << FFolder;
  }
  void TearDown() override {
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ignored;
    fs::remove_all(FFolder, ignored);
  }

  // The names in the folder.
  [[nodiscard]] std::set<std::string> Names() const {
    // A directory is iterated in no specified order; the set sorts the names, so they can be
    // compared with a literal.
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(FFolder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path FFolder;
};

const std::string kOld = "the user's old content\n";

// Each way a write can fail midway: the old file stays, byte for byte, and
// no new file is left beside it.
struct TFailureRow {
  const char* Name;
  // A plain function pointer, so only lambdas that capture nothing convert to it.
  void (*Write)(std::ostream&);
};

void PrintTo(const TFailureRow& ARow, std::ostream* AOut) { *AOut << ARow.Name; }

class OutputFileFailureTest : public OutputFileTest,
                              public testing::WithParamInterface<TFailureRow> {};

TEST_P(OutputFileFailureTest, LeavesTheOldFileAndNothingElse) {
  const fs::path target = FFolder / "out.json";
  // The temporary stream is destroyed at the end of this statement, so the old content is flushed
  // and the file closed before the write under test begins.
  std::ofstream(target, std::ios::binary) << kOld;
  std::string error;
  // A failure may come back as a returned reason or as the writer's own exception. Both end as a
  // non-empty error, so one check serves every row.
  try {
    error = WriteOutputFile(target, GetParam().Write);
  } catch (const std::runtime_error&) {
    error = "thrown";
  }
  EXPECT_NE(error, "");
  EXPECT_EQ(Contents(target), kOld);
  EXPECT_EQ(Names(), std::set<std::string>{"out.json"});
}

INSTANTIATE_TEST_SUITE_P(Table, OutputFileFailureTest,
                         testing::Values(TFailureRow{"a stream that fails after half its content",
                                                     [](std::ostream& AOut) {
                                                       AOut << "{\"half\": ";
                                                       AOut.setstate(std::ios::badbit);
                                                     }},
                                         TFailureRow{"a writer that throws after half its content",
                                                     [](std::ostream& AOut) {
                                                       AOut << "{\"half\": ";
                                                       throw std::runtime_error("no memory left");
                                                     }}));

TEST_F(OutputFileTest, ReplacesAnOlderFileWholeAndLeavesNothingElse) {
  const fs::path target = FFolder / "out.json";
  // 65536 bytes replaced by 3: writing over the start without truncating would leave 65533 of the
  // x's behind, and the comparison of contents would show it.
  std::ofstream(target, std::ios::binary) << std::string(std::size_t{1} << 16U, 'x');
  EXPECT_EQ(WriteOutputFile(target, [](std::ostream& AOut) { AOut << "new"; }), "");
  EXPECT_EQ(Contents(target), "new");
  EXPECT_EQ(Names(), std::set<std::string>{"out.json"});
}

TEST_F(OutputFileTest, TheTryLeavesNoFileBehind) {
  const fs::path target = FFolder / "out.json";
  // Tried first with no file there, so a file made for the trial would show in Names(); then over
  // an existing file, whose content must survive.
  EXPECT_EQ(TryOutputFile(target), "");
  EXPECT_TRUE(Names().empty());
  std::ofstream(target, std::ios::binary) << kOld;
  EXPECT_EQ(TryOutputFile(target), "");
  EXPECT_EQ(Names(), std::set<std::string>{"out.json"});
  EXPECT_EQ(Contents(target), kOld);
}

TEST_F(OutputFileTest, TheTryRefusesWhatCannotBeWritten) {
  EXPECT_NE(TryOutputFile(FFolder / "missing" / "out.json"), "");
  EXPECT_NE(TryOutputFile(FFolder), "");
  EXPECT_TRUE(Names().empty());
}

#ifndef _WIN32
// Permissions and links as POSIX has them.
TEST_F(OutputFileTest, APrivateFileStaysPrivate) {
  const fs::path target = FFolder / "out.json";
  std::ofstream(target, std::ios::binary) << kOld;
  // Mode 0600. A newly created file commonly gets 0644 under a umask of 022, so the check below
  // fails unless the old file's mode is carried over to the new one.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(WriteOutputFile(target, [](std::ostream& AOut) { AOut << "new"; }), "");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(OutputFileTest, AReadOnlyFileIsNotReplaced) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root may write any file";
  }
  const fs::path target = FFolder / "out.json";
  std::ofstream(target, std::ios::binary) << kOld;
  // Only the file is read-only. Its folder stays writable, and POSIX would let a rename replace
  // the file, so the refusal has to come from the file's own permissions.
  fs::permissions(target, fs::perms::owner_read);
  EXPECT_NE(TryOutputFile(target), "");
  EXPECT_NE(WriteOutputFile(target, [](std::ostream& AOut) { AOut << "new"; }), "");
  EXPECT_EQ(Contents(target), kOld);
  EXPECT_EQ(Names(), std::set<std::string>{"out.json"});
}

TEST_F(OutputFileTest, ALinkStaysALinkToTheReplacedFile) {
  const fs::path real = FFolder / "real.json";
  const fs::path link = FFolder / "link.json";
  std::ofstream(real, std::ios::binary) << kOld;
  // The link holds the bare name real.json, which resolves against the link's folder and not the
  // working directory. Replacing the link itself would leave real.json with its old content.
  fs::create_symlink(real.filename(), link);
  EXPECT_EQ(WriteOutputFile(link, [](std::ostream& AOut) { AOut << "new"; }), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Contents(real), "new");
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(Names(), (std::set<std::string>{"link.json", "real.json"}));
}
#endif

}  // namespace
}  // namespace rwdemo
