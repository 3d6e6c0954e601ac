// The step window (rwdemo --step), driven as a learner drives it: steps taken
// by number key and by clicking a thread's row, Undo, a schedule file loaded
// through the Load dialog, and "Can it be broken?" with its Cancel and a
// close in the middle of a search. Everything is read back from the widgets
// (their text and accessible names), never from the window's members.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <memory>

#include "experiment/step/step_schedule.h"
#include "lab/step_window.h"

namespace rwdemo::test {

namespace {

// Long enough for a sanitizer build on a loaded machine; the searches here
// take milliseconds.
constexpr int kGenerousMs = 60'000;

TSearchCommand Preset(const char* AVariant, TStepShape AShape = {2, 1, 1}) {
  TSearchCommand preset;
  preset.Variant = AVariant;
  preset.Shape = AShape;
  return preset;
}

class StepWindowTest : public ::testing::Test {
 protected:
  void Open(const TSearchCommand& APreset) {
    FWindow = std::make_unique<TStepWindow>(APreset);
    FWindow->show();
    FWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
  }

  template <typename T = QWidget>
  T& Find(const char* AName) {
    auto* found = FWindow->findChild<T*>(AName);
    EXPECT_NE(found, nullptr) << "no widget " << AName;
    return *found;
  }
  QString Text(const char* AName) { return Find<QLabel>(AName).text(); }
  QString Described(const char* AName) { return Find(AName).accessibleDescription(); }
  // Every thread row as the learner reads it, in thread order.
  QStringList Rows() {
    QStringList rows;
    for (const char* name : {"threadR0", "threadR1", "threadW0"}) {
      rows << Find<QPushButton>(name).accessibleName();
    }
    return rows;
  }
  // What the learner sees of a run: the rows, the lanes and the markers.
  QStringList Seen() { return Rows() << Described("stepLanes") << Described("stepSource"); }
  void Click(const char* AName) { QTest::mouseClick(&Find<QPushButton>(AName), Qt::LeftButton); }

  // Answers the next file dialog with APath, as a learner types a name and
  // presses Open.
  static void AnswerFileDialog(const QString& APath) {
    QTimer::singleShot(0, [APath] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << "no file dialog open";
      dialog->selectFile(APath);
      // Open, as its default button does.
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }

  std::unique_ptr<TStepWindow> FWindow;
};

TEST_F(StepWindowTest, StepsByKeyAndClickMoveTheThreadsLanesAndMarkersAndUndoWalksBack) {
  Open(Preset("program"));
  const QStringList start = Seen();
  EXPECT_EQ(Described("stepLanes"), "No step taken yet.");
  EXPECT_TRUE(Rows()[0].startsWith("R0: ready; next: FState.load, line "))
      << Rows()[0].toStdString();

  QTest::keyClick(FWindow.get(), Qt::Key_1);
  const QStringList afterKey = Seen();
  EXPECT_TRUE(Described("stepLanes").startsWith("1 step; step 1: R0 BeginRead FState.load"));
  EXPECT_NE(afterKey[0], start[0]) << "R0's next step did not move";
  EXPECT_EQ(afterKey[2], start[2]) << "W0 moved without a step";
  EXPECT_NE(afterKey.last(), start.last()) << "R0's marker stayed on its line";

  Click("threadW0");
  const QStringList afterClick = Seen();
  EXPECT_TRUE(Described("stepLanes").startsWith("2 steps; step 2: W0 BeginWrite FWriters.lock"));
  EXPECT_NE(afterClick[2], afterKey[2]);
  EXPECT_NE(afterClick.last(), afterKey.last());

  Click("stepUndo");
  EXPECT_EQ(Seen(), afterKey);
  Click("stepUndo");
  EXPECT_EQ(Seen(), start);
  EXPECT_FALSE(Find<QPushButton>("stepUndo").isEnabled());
}

// A schedule file through the Load dialog: the puzzle's solution reaches its
// goal; a file that is not a schedule, or names a step the lock does not
// take, says so in one line and takes what could be taken.
struct TLoadCase {
  const char* Name;
  std::vector<std::string> Steps;
  const char* Judge;
  const char* Status;
  const char* Lanes;
};
// Named in a failure by its case, not by its bytes.
void PrintTo(const TLoadCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class StepWindowLoadTest : public StepWindowTest,
                           public ::testing::WithParamInterface<TLoadCase> {};

TEST_P(StepWindowLoadTest, LoadsAScheduleAndJudgesIt) {
  const TLoadCase& given = GetParam();
  Open(Preset("program", {1, 1, 1}));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("puzzle.schedule");
  {
    std::ofstream file(path.toStdString());
    file << (given.Steps.empty() ? std::string("not a schedule\n")
                                 : ScheduleText({"drain_skipped", {2, 1, 1}, given.Steps, {}}));
  }
  AnswerFileDialog(path);
  Click("stepLoad");
  EXPECT_TRUE(Text("stepJudge").contains(given.Judge)) << Text("stepJudge").toStdString();
  EXPECT_TRUE(Text("stepStatus").contains(given.Status)) << Text("stepStatus").toStdString();
  EXPECT_TRUE(Described("stepLanes").startsWith(given.Lanes))
      << Described("stepLanes").toStdString();
}

const std::vector<std::string> kExclusionInFour = {
    "R0 BeginRead FState.load", "R0 BeginRead FState.compare_exchange_weak",
    "W0 BeginWrite FWriters.lock", "W0 BeginWrite FState.fetch_or"};

INSTANTIATE_TEST_SUITE_P(
    Schedules, StepWindowLoadTest,
    ::testing::Values(TLoadCase{"solved", kExclusionInFour,
                                "exclusion reached at step 4: R0 inside beside W0",
                                "Loaded 4 steps", "4 steps"},
                      // The window's own run (program, 1 reader) is left as it was.
                      TLoadCase{"malformed",
                                {},
                                "none of the goals reached",
                                "puzzle.schedule:1:",
                                "No step taken yet."},
                      TLoadCase{"untakeable",
                                {"R0 BeginRead FState.load", "W0 BeginWrite FState.fetch_or"},
                                "none of the goals reached",
                                "step 2 cannot be taken",
                                "1 step;"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(StepWindowTest, SearchFindsTheBreakAndReplaysIt) {
  Open(Preset("drain_skipped"));
  Click("stepSearch");
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return Text("stepStatus").startsWith("Broken:"); }, kGenerousMs));
  EXPECT_TRUE(Text("stepStatus").startsWith("Broken: exclusion in 4 steps ("))
      << Text("stepStatus").toStdString();
  EXPECT_TRUE(Described("stepLanes").startsWith("4 steps;"));
  EXPECT_TRUE(Text("stepJudge").contains("exclusion reached at step 4"));
  EXPECT_TRUE(Find<QPushButton>("stepSearch").isEnabled());
  Click("stepUndo");
  EXPECT_TRUE(Described("stepLanes").startsWith("3 steps;"));
}

// The program's lock holds, so its search of three readers and two writers
// runs for long: Cancel stops it mid-way, and it joins the search before the
// event loop can deliver more of it.
TEST_F(StepWindowTest, CancelStopsTheSearchAndNothingOfItFollows) {
  Open(Preset("program", {3, 2, 0}));
  Click("stepSearch");
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return Text("stepStatus").contains("states searched"); }, kGenerousMs));
  EXPECT_FALSE(Find<QPushButton>("stepSearch").isEnabled());
  Click("stepCancel");
  EXPECT_TRUE(Text("stepStatus").startsWith("Search cancelled ("))
      << Text("stepStatus").toStdString();
  const QString cancelled = Text("stepStatus");
  QCoreApplication::processEvents();
  EXPECT_EQ(Text("stepStatus"), cancelled);
  EXPECT_EQ(Described("stepLanes"), "No step taken yet.");
  EXPECT_TRUE(Find<QPushButton>("stepSearch").isEnabled());
  EXPECT_FALSE(Find<QPushButton>("stepCancel").isEnabled());
}

// Closing and destroying the window mid-search stops the search; a hang
// fails by ctest's timeout.
TEST_F(StepWindowTest, ClosingMidSearchEndsAtOnce) {
  Open(Preset("program", {3, 2, 0}));
  Click("stepSearch");
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return Text("stepStatus").contains("states searched"); }, kGenerousMs));
  FWindow->close();
  FWindow.reset();
}

}  // namespace

}  // namespace rwdemo::test

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
