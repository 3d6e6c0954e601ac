// The lab window beside Form1 (rwdemo --lab): it opens as a window of its own
// to Form1's right, every control reaches the lab, the lock chosen decides
// whether passes tear, Freeze stops the lanes and the figures while the lab
// goes on, and closing either window closes both. The placement
// is checked where the screen has room for both (the X server's run).
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "app/form1_with_lab.h"
#include "app_test_support.h"
#include "experiment/lab.h"
#include "tests/held_writer_pass.h"
#include "workers/worker_factory.h"

Q_DECLARE_METATYPE(rwdemo::TLabSettings)
Q_DECLARE_METATYPE(rwdemo::TLockSnapshot)
Q_DECLARE_METATYPE(rwdemo::TLockChoice)

namespace rwdemo::test {

namespace {

using namespace std::chrono_literals;

// Long enough for a sanitizer build on a loaded machine; a pass takes far less.
constexpr int kGenerousMs = 60'000;

// What the program builds for --lab, in the order it builds it: the window
// goes first, then the workers' factory, then the lab.
struct TLabProgram {
  TLab Lab;
  TWorkerFactory Factory{Lab, kMaxWriters};
  TForm1WithLab Form{Factory, Lab};

  // Found as a user's tools find it: the window named "lab".
  TLabWindow& Window() { return *Form.findChild<TLabWindow*>(QStringLiteral("lab")); }
  bool Shown() {
    Form.show();
    return QTest::qWaitForWindowExposed(&Form) && QTest::qWaitForWindowExposed(&Window());
  }
};

// Types AText into the control named AName as a user would: a spin box's
// text replaced and confirmed with Return, a list's item found by its first
// letters.
void Enter(TLabWindow& AWindow, const QString& AName, const QString& AText) {
  auto* control = AWindow.findChild<QWidget*>(AName);
  QVERIFY2(control != nullptr, qPrintable("no control " + AName));
  if (qobject_cast<QAbstractSpinBox*>(control) != nullptr) {
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(control, AText);
    QTest::keyClick(control, Qt::Key_Return);
  } else {
    QTest::keyClicks(control, AText);
  }
}

// Every figure as shown.
QStringList FigureTexts(const TFiguresView& AFigures) {
  QStringList texts;
  for (int row = 0; row < TFiguresView::RowCount; ++row) {
    texts << AFigures.Value(static_cast<TFiguresView::TRow>(row));
  }
  return texts;
}

// Waits until the lab's readers have made AMore passes past those made now.
// With ten readers each pausing 10 ms before a pass, 120 passes take one of
// them 12 pauses: more than the 100 ms the lanes show, and 0.1 s more on the
// figures' clock.
bool MorePasses(TLab& ALab, std::uint64_t AMore) {
  const std::uint64_t target = ALab.Totals().ReaderPasses + AMore;
  return QTest::qWaitFor([&] { return ALab.Totals().ReaderPasses >= target; }, kGenerousMs);
}
constexpr std::uint64_t kLongerThanTheSpan = std::uint64_t{12} * kReaderCount;

}  // namespace

class TLabWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QLocale::setDefault(QLocale::c()); }

  void opensBesideForm1AsAWindowOfItsOwn() {
    TLabProgram program;
    QVERIFY(program.Shown());
    TLabWindow& lab = program.Window();
    QVERIFY(lab.isWindow());
    QCOMPARE(lab.windowTitle(), QString("rwdemo lab"));
    // Fits a 1280 by 800 screen with room for a title bar.
    QVERIFY(lab.minimumSizeHint().width() <= 1280);
    QVERIFY(lab.minimumSizeHint().height() <= 760);
    if (program.Form.screen()->availableGeometry().right() <
        program.Form.frameGeometry().right() + lab.minimumSizeHint().width()) {
      QSKIP("the screen has no room beside Form1 (the X server's test has)");
    }
    QVERIFY2(!lab.frameGeometry().intersects(program.Form.frameGeometry()), "the lab covers Form1");
    QVERIFY(lab.frameGeometry().left() > program.Form.frameGeometry().right());
  }

  void eachControlReachesTheLab_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<TLabSettings>("expected");
    const TLabSettings start;
    const auto with = [&](auto AChange) {
      TLabSettings settings = start;
      AChange(settings);
      return settings;
    };
    QTest::newRow("lock: std::shared_mutex")
        << "lock"
        << "s" << with([](TLabSettings& A) { A.Lock = TLockChoice::ReaderFirst; });
    QTest::newRow("lock: none") << "lock"
                                << "N" << with([](TLabSettings& A) { A.Lock = TLockChoice::None; });
    if (LockUnavailable(TLockChoice::StrictWriterFirst).empty()) {
      QTest::newRow("lock: glibc's writer-first rwlock")
          << "lock"
          << "g" << with([](TLabSettings& A) { A.Lock = TLockChoice::StrictWriterFirst; });
    }
    QTest::newRow("writers") << "writers"
                             << "3" << with([](TLabSettings& A) { A.Writers = 3; });
    QTest::newRow("readers") << "readers"
                             << "1" << with([](TLabSettings& A) { A.Readers = 1; });
    QTest::newRow("pause") << "pause"
                           << "0" << with([](TLabSettings& A) { A.Pause = 0us; });
    QTest::newRow("pause, a tenth") << "pause"
                                    << "0.3" << with([](TLabSettings& A) { A.Pause = 300us; });
    // The longest the experiment's --pause-ms takes too.
    QTest::newRow("pause, the longest")
        << "pause"
        << "1000" << with([](TLabSettings& A) { A.Pause = kLabLimits.MaxPause; });
    QTest::newRow("hold") << "hold"
                          << "2.5" << with([](TLabSettings& A) { A.Hold = 2500us; });
    QTest::newRow("fill every") << "fill"
                                << "5" << with([](TLabSettings& A) { A.FillEvery = 5ms; });
    QTest::newRow("fill on Randomize")
        << "fill"
        << "0" << with([](TLabSettings& A) { A.FillEvery = std::nullopt; });
  }

  void eachControlReachesTheLab() {
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(TLabSettings, expected);
    TLabProgram program;
    QCOMPARE(program.Lab.Settings(), TLabSettings{});
    QVERIFY(program.Shown());
    Enter(program.Window(), control, typed);
    // A change of lock is made on the applier's thread.
    RWDEMO_QT_NARROWING_ALLOWED(
        QTRY_COMPARE_WITH_TIMEOUT(program.Lab.Settings(), expected, kGenerousMs);)
  }

  // The diagram is the program's lock's: it lights the state the counts
  // match, under any lock, and none where they match none, saying why; under
  // another lock it says whose diagram it is.
  // A change of lock waits for the passes inside to leave; meanwhile the
  // window goes on, and the Lock box, the diagram and the figures agree
  // that the change waits. A second change asked for meanwhile is the one
  // made. Then all three show the lock made.
  void aChangeOfLockIsShownWaitingUntilItIsMade() {
    TLab lab;
    TLabWindow window(lab);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    THeldWriterPass held(lab);
    RWDEMO_QT_NARROWING_ALLOWED(
        QTRY_VERIFY_WITH_TIMEOUT(lab.OpenAskTime(kFirstWriterLane) >= 0, kGenerousMs);)

    Enter(window, "lock", "s");
    QTest::keyClick(&window.Controls.Lock, Qt::Key_Down);
    const auto asked = static_cast<TLockChoice>(window.Controls.Lock.currentData().toInt());
    QVERIFY(asked != TLockChoice::ReaderFirst);
    window.Frame();
    QCOMPARE(lab.Settings().Lock, TLockChoice::WriterFirst);
    QVERIFY2(window.LockState.accessibleDescription().contains(
                 "Changing to " + window.Controls.Lock.currentText().section(" (", 0, 0)),
             qPrintable(window.LockState.accessibleDescription()));
    QCOMPARE(window.Figures.Value(TFiguresView::Since), QString("lock changing"));

    held.Release();
    RWDEMO_QT_NARROWING_ALLOWED(
        QTRY_VERIFY_WITH_TIMEOUT(!window.LockState.accessibleDescription().contains("Changing to"),
                                 kGenerousMs);)
    QCOMPARE(lab.Settings().Lock, asked);
    QCOMPARE(static_cast<TLockChoice>(window.Controls.Lock.currentData().toInt()), asked);
    QVERIFY2(window.LockState.accessibleDescription().contains(
                 "the lab runs " + window.Controls.Lock.currentText().section(" (", 0, 0)),
             qPrintable(window.LockState.accessibleDescription()));
    QVERIFY(window.Figures.Value(TFiguresView::Since) != "lock changing");
  }

  // Typed beyond its range, a number is taken as the limit and the field
  // shows it; Qt's own spin box would have refused the last keystroke (99
  // in Hold gave 9.0 ms).
  void aNumberOutOfRangeIsTakenAsTheLimit_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<TLabSettings>("expected");
    QTest::addColumn<QString>("shown");
    const auto with = [](auto AChange) {
      TLabSettings settings;
      AChange(settings);
      return settings;
    };
    QTest::newRow("hold") << "hold"
                          << "99" << with([](TLabSettings& A) { A.Hold = kLabLimits.MaxHold; })
                          << "50.0 ms";
    QTest::newRow("pause") << "pause"
                           << "5000" << with([](TLabSettings& A) { A.Pause = kLabLimits.MaxPause; })
                           << "1000.0 ms";
    QTest::newRow("writers") << "writers"
                             << "7" << with([](TLabSettings& A) { A.Writers = kMaxWriters; })
                             << "3";
    QTest::newRow("readers") << "readers"
                             << "99" << with([](TLabSettings& A) { A.Readers = kReaderCount; })
                             << "10";
    QTest::newRow("fill every") << "fill"
                                << "99999"
                                << with([](TLabSettings& A) { A.FillEvery = kMaxFillEvery; })
                                << "every 10000 ms";
  }

  void aNumberOutOfRangeIsTakenAsTheLimit() {
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(TLabSettings, expected);
    QFETCH(QString, shown);
    TLabProgram program;
    QVERIFY(program.Shown());
    Enter(program.Window(), control, typed);
    QCOMPARE(program.Lab.Settings(), expected);
    QCOMPARE(program.Window().findChild<QAbstractSpinBox*>(control)->text(), shown);
  }

  void lightsOnlyTheStateTheCountsMatch_data() {
    QTest::addColumn<TLockSnapshot>("counts");
    QTest::addColumn<TLockChoice>("lock");
    QTest::addColumn<QString>("lit");
    // Who is inside at once where the counts match no state; empty if they match one.
    QTest::addColumn<QString>("impossible");
    const auto row = [](const char* AName, TLockSnapshot ACounts, TLockChoice ALock,
                        const char* ALit, const char* AImpossible = "") {
      QTest::newRow(AName) << ACounts << ALock << QString(ALit) << QString(AImpossible);
    };
    // {readers inside, readers waiting, writers waiting, writers inside}
    row("nobody", {}, TLockChoice::WriterFirst, "free");
    row("readers asking, none inside", {0, 3, 0, 0}, TLockChoice::WriterFirst, "free");
    row("readers inside", {4, 2, 0, 0}, TLockChoice::WriterFirst, "read-held by n");
    row("a writer behind readers", {4, 3, 1, 0}, TLockChoice::WriterFirst, "writer waits");
    row("a writer asking, none inside", {0, 0, 1, 0}, TLockChoice::WriterFirst, "writer waits");
    row("a writer inside, two waiting", {0, 5, 2, 1}, TLockChoice::WriterFirst, "write-held");
    row("reader-first: a writer behind readers", {7, 0, 1, 0}, TLockChoice::ReaderFirst,
        "writer waits");
    row("strict-writer-first: write-held", {0, 9, 2, 1}, TLockChoice::StrictWriterFirst,
        "write-held");
    row("no lock: a writer alone", {0, 0, 0, 1}, TLockChoice::None, "write-held");
    row("no lock: readers and a writer inside", {10, 0, 0, 1}, TLockChoice::None, "none",
        "10 readers and 1 writer inside at once");
    row("no lock: two writers inside", {0, 0, 1, 2}, TLockChoice::None, "none",
        "2 writers inside at once");
    row("no lock: a reader and two writers", {1, 0, 0, 2}, TLockChoice::None, "none",
        "1 reader and 2 writers inside at once");
  }

  void lightsOnlyTheStateTheCountsMatch() {
    QFETCH(TLockSnapshot, counts);
    QFETCH(TLockChoice, lock);
    QFETCH(QString, lit);
    QFETCH(QString, impossible);
    TLockStateView view;
    view.Show(counts, lock);
    // What a screen reader reads is what the view draws.
    const QString said = view.accessibleDescription();
    QVERIFY2(said.startsWith("Lit: " + lit + "."), qPrintable(said));
    QCOMPARE(said.contains("The counts match no state of the program's lock"),
             !impossible.isEmpty());
    QVERIFY2(impossible.isEmpty() || said.contains(": " + impossible + "."), qPrintable(said));
    QCOMPARE(said.contains("The program's lock's states: the lab runs"),
             lock != TLockChoice::WriterFirst);
  }

  void timesTakeTheUnitThatSuitsTheirSize_data() {
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a microsecond") << 0.001 << "0.001 ms";
    QTest::newRow("under 10 ms") << 9.25 << "9.250 ms";
    QTest::newRow("10 ms") << 10.0 << "10.0 ms";
    QTest::newRow("under a second") << 157.34 << "157.3 ms";
    QTest::newRow("a second") << 1000.0 << "1.00 s";
    // What a writer starved under std::shared_mutex waited.
    QTest::newRow("seconds") << 15709.678 << "15.71 s";
    QTest::newRow("minutes") << 157096.78 << "157 s";
  }

  void timesTakeTheUnitThatSuitsTheirSize() {
    QFETCH(double, ms);
    QFETCH(QString, shown);
    QCOMPARE(FormatDuration(ms), shown);
  }

  // At the size the program opens it, every figure shows whole, however
  // large: a writer starved for hours, counts of many digits, three writers.
  void everyFigureFitsAtTheDefaultSize() {
    TLabProgram program;
    QVERIFY(program.Shown());
    TFiguresView& figures = program.Window().Figures;
    TLabFigures large;
    large.Seconds = 99999.9;
    large.ReaderPassesPerSecond = 123456;
    large.WriterWait = TWaitFigures{999.96, 15709.678, 9999999.9};
    large.ReaderWaitMaxMs = 9999.999;
    large.Fills = 999'999'999'999;
    large.TornPasses = 999'999'999'999;
    large.DroppedEvents = 999'999'999'999;
    figures.Show(large, kMaxWriters);
    QCoreApplication::processEvents();
    for (QLabel* label : figures.findChildren<QLabel*>()) {
      QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
               qPrintable(label->text() + " is cut off"));
    }
    QCOMPARE(figures.Value(TFiguresView::WriterWaitP99), QString("15.71 s"));
  }

  void theLockDecidesWhetherPassesTear_data() {
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("tears");
    QTest::newRow("no lock") << "N" << true;
    QTest::newRow("the program's lock") << "T" << false;
  }

  // Under a load that keeps passes and fills overlapping: readers back to
  // back, each holding 2 ms mid-pass, the writer filling every 1 ms (and
  // holding as long mid-fill).
  void theLockDecidesWhetherPassesTear() {
    QFETCH(QString, lock);
    QFETCH(bool, tears);
    TLabProgram program;
    QVERIFY(program.Shown());
    TLabWindow& window = program.Window();
    Enter(window, "hold", "2");
    Enter(window, "fill", "1");
    Enter(window, "lock", lock);
    Enter(window, "pause", "0");
    RWDEMO_QT_NARROWING_ALLOWED(
        QTRY_COMPARE_WITH_TIMEOUT(program.Lab.Settings().Pause, 0us, kGenerousMs);)
    const TLabTotals before = program.Lab.Totals();
    if (tears) {
      RWDEMO_QT_NARROWING_ALLOWED(
          QTRY_VERIFY_WITH_TIMEOUT(program.Lab.Totals().TornPasses > before.TornPasses,
                                   kGenerousMs);)
      return;
    }
    // Enough fills and passes that without the lock many passes would tear.
    RWDEMO_QT_NARROWING_ALLOWED(
        QTRY_VERIFY_WITH_TIMEOUT(program.Lab.Totals().Fills >= before.Fills + 20 &&
                                     program.Lab.Totals().ReaderPasses >= before.ReaderPasses + 100,
                                 kGenerousMs);)
    QCOMPARE(program.Lab.Totals().TornPasses, before.TornPasses);
  }

  // Frozen by its mnemonic, the lanes' time and the figures stand still
  // while the lab makes passes and frames go on; the scroll bar takes the
  // lanes back; unfrozen, they are live again.
  void freezeStopsTheLanesAndTheFiguresWhileTheLabGoesOn() {
    TLabProgram program;
    QVERIFY(program.Shown());
    TLabWindow& window = program.Window();
    QVERIFY(MorePasses(program.Lab, kLongerThanTheSpan));
    window.Frame();
    window.activateWindow();
    RWDEMO_TRY_COMPARE(QApplication::activeWindow(), &window);
    QTest::keyClick(&window, Qt::Key_Z, Qt::AltModifier);
    // A mnemonic clicks the button as the eye would see it: pressed, then
    // released a moment later.
    RWDEMO_TRY_VERIFY(window.Lanes.Frozen());
    const std::int64_t until = window.Lanes.Until();
    const QStringList figures = FigureTexts(window.Figures);

    QVERIFY(MorePasses(program.Lab, kLongerThanTheSpan));
    // The timer's frames, called as it would: more than one figures' update.
    for (int frame = 0; frame < 16; ++frame) {
      window.Frame();
    }
    QCOMPARE(window.Lanes.Until(), until);
    QCOMPARE(FigureTexts(window.Figures), figures);

    auto* scroll = window.findChild<QScrollBar*>(QStringLiteral("lanesScroll"));
    QVERIFY(scroll != nullptr);
    QVERIFY(scroll->isVisible() && scroll->isEnabled());
    QTest::keyClick(scroll, Qt::Key_Home);
    QVERIFY(window.Lanes.Until() < until);
    QTest::keyClick(scroll, Qt::Key_End);
    QCOMPARE(window.Lanes.Until(), until);

    QTest::mouseClick(&window.Freeze, Qt::LeftButton);
    QVERIFY(!window.Lanes.Frozen());
    QVERIFY(!scroll->isVisible());
    window.Frame();
    QVERIFY(window.Lanes.Until() > until);
    QVERIFY(FigureTexts(window.Figures) != figures);
  }

  // The frozen picture was of the load before: a change returns to live.
  void aChangeOfLoadEndsAFreeze() {
    TLabProgram program;
    QVERIFY(program.Shown());
    TLabWindow& window = program.Window();
    QTest::mouseClick(&window.Freeze, Qt::LeftButton);
    QVERIFY(window.Lanes.Frozen());
    Enter(window, "readers", "5");
    QCOMPARE(program.Lab.Settings().Readers, 5);
    QVERIFY(!window.Freeze.isChecked());
    QVERIFY(!window.Lanes.Frozen());
  }

  // Every redraw of the figures, a freeze's and a thaw's among them, names
  // the wait for the writers the lab runs.
  void theFiguresNameTheWritersThroughAFreeze() {
    TLabProgram program;
    QVERIFY(program.Shown());
    TLabWindow& window = program.Window();
    Enter(window, "writers", "3");
    QCOMPARE(program.Lab.Settings().Writers, 3);
    const auto names = [&window] {
      QStringList texts;
      for (const QLabel* label : window.Figures.findChildren<QLabel*>()) {
        texts << label->text();
      }
      return texts;
    };
    for (int click = 0; click < 2; ++click) {
      QTest::mouseClick(&window.Freeze, Qt::LeftButton);
      QVERIFY(names().contains("Writers' wait, median:"));
      QVERIFY(!names().contains("Writer's wait, median:"));
    }
  }

  void closingEitherWindowClosesBoth_data() {
    QTest::addColumn<bool>("closeLab");
    QTest::newRow("the lab") << true;
    QTest::newRow("Form1") << false;
  }

  void closingEitherWindowClosesBoth() {
    QFETCH(bool, closeLab);
    TLabProgram program;
    QVERIFY(program.Shown());
    QVERIFY((closeLab ? static_cast<QWidget&>(program.Window()) : program.Form).close());
    QVERIFY(!program.Form.isVisible());
    QVERIFY(!program.Window().isVisible());
  }

  // The reader-first lock under readers back to back keeps the writer out
  // for as long as they run; the program must still end.
  void endsWhileTheWriterStarves() {
    TLabProgram program;
    QVERIFY(program.Shown());
    TLabWindow& window = program.Window();
    Enter(window, "hold", "2");
    Enter(window, "fill", "1");
    Enter(window, "lock", "s");
    Enter(window, "pause", "0");
    RWDEMO_QT_NARROWING_ALLOWED(QTRY_COMPARE_WITH_TIMEOUT(program.Lab.Settings().Lock,
                                                          TLockChoice::ReaderFirst, kGenerousMs);)
    RWDEMO_QT_NARROWING_ALLOWED(
        QTRY_VERIFY_WITH_TIMEOUT(program.Lab.OpenAskTime(kFirstWriterLane) >= 0, kGenerousMs);)
    const std::uint64_t passes = program.Lab.Totals().ReaderPasses;
    // Readers pass while the writer waits: it is being starved, not let in.
    RWDEMO_QT_NARROWING_ALLOWED(
        QTRY_VERIFY_WITH_TIMEOUT(program.Lab.Totals().ReaderPasses >= passes + 20 ||
                                     program.Lab.OpenAskTime(kFirstWriterLane) < 0,
                                 kGenerousMs);)
    program.Form.close();
    // The end of the scope takes the program down; a hang fails by ctest's timeout.
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TLabWindowTest)
#include "lab_window_test.moc"
