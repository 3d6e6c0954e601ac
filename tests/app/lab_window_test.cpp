// The lab window beside Form1 (rwdemo --lab): it opens as a window of its own
// to Form1's right, every control reaches the lab, the lock chosen decides
// whether passes tear, Freeze stops the lanes and the figures while the lab
// goes on, and closing either window closes both. The placement
// is checked where the screen has room for both (the X server's run).
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "app/form1_with_lab.h"
#include "app_test_support.h"
#include "experiment/lab.h"
#include "workers/worker_factory.h"

Q_DECLARE_METATYPE(rwdemo::TLabSettings)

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
    QCOMPARE(program.Lab.Settings(), expected);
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
    QCOMPARE(program.Lab.Settings().Pause, 0us);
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
    QCOMPARE(program.Lab.Settings().Lock, TLockChoice::ReaderFirst);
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
