// SIGINT, SIGTERM and SIGHUP close the window the way its close box does,
// also when they come before the window exists or while a box is open.
#include <QCloseEvent>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <stdexcept>

#include "app/signal_closer.h"
#include "app_test_support.h"

namespace rwdemo::test {

namespace {

// Counts the close requests it gets, as a window's teardown would start.
class TCountingWindow : public QWidget {
 public:
  int CloseEvents = 0;

 protected:
  void closeEvent(QCloseEvent* AEvent) override {
    ++CloseEvents;
    QWidget::closeEvent(AEvent);
  }
};

void (*CurrentHandler(int ASignal))(int) {
  struct sigaction current {};
  ::sigaction(ASignal, nullptr, &current);
  return current.sa_handler;
}

}  // namespace

class TSignalCloserTest : public QObject {
  Q_OBJECT

 private slots:
  void closesTheWindowOnSignal_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
  }
  void closesTheWindowOnSignal() {
    QFETCH(int, signal);
    TCountingWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const TSignalCloser closer(window);

    // The handler has run when raise() returns; the close waits for the loop.
    QVERIFY(std::raise(signal) == 0);
    QCOMPARE(window.CloseEvents, 0);
    RWDEMO_TRY_VERIFY(!window.isVisible());
    QCOMPARE(window.CloseEvents, 1);
  }

  void restoresTheHandlersItReplaced() {
    QWidget window;
    const auto previousInterrupt = CurrentHandler(SIGINT);
    const auto previousTerminate = CurrentHandler(SIGTERM);
    {
      const TSignalCloser closer(window);
      QVERIFY(CurrentHandler(SIGINT) != previousInterrupt);
      QVERIFY(CurrentHandler(SIGTERM) != previousTerminate);
    }
    QVERIFY(CurrentHandler(SIGINT) == previousInterrupt);
    QVERIFY(CurrentHandler(SIGTERM) == previousTerminate);
  }

  // A signal while the window is being built is remembered, and the window
  // is closed the moment it is handed over.
  void remembersASignalThatCameBeforeTheWindow() {
    TSignalCloser closer;
    closer.Watch();
    QVERIFY(!closer.CloseRequested());
    QVERIFY(std::raise(SIGTERM) == 0);
    QVERIFY(closer.CloseRequested());
    QCoreApplication::processEvents();
    TCountingWindow window;
    window.show();
    closer.Watch(&window);
    QCOMPARE(window.CloseEvents, 1);
    QVERIFY(!window.isVisible());
  }

  // The stop under way finishes undisturbed: later signals close nothing,
  // not even the window shown again.
  void aSecondSignalChangesNothing() {
    TCountingWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const TSignalCloser closer(window);
    QVERIFY(std::raise(SIGINT) == 0);
    RWDEMO_TRY_COMPARE(window.CloseEvents, 1);
    window.show();
    QVERIFY(std::raise(SIGTERM) == 0);
    QVERIFY(std::raise(SIGHUP) == 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(window.CloseEvents, 1);
    QVERIFY(window.isVisible());
  }

  // A start-up error box holds the program in its own loop before the window
  // is shown; a signal ends that loop.
  void aSignalEndsAModalBox() {
    TSignalCloser closer;
    closer.Watch();
    QDialog box;
    QTimer::singleShot(0, &box, [] { std::raise(SIGTERM); });
    const int result = box.exec();
    QCOMPARE(result, int{QDialog::Rejected});
    QVERIFY(closer.CloseRequested());
  }

  // Started with nohup, the program outlives its terminal.
  void keepsAnIgnoredHangUpIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    QVERIFY(::sigaction(SIGHUP, &ignore, &previous) == 0);
    {
      QWidget window;
      const TSignalCloser closer(window);
      QVERIFY(CurrentHandler(SIGHUP) == SIG_IGN);
      QVERIFY(CurrentHandler(SIGTERM) != SIG_IGN);
    }
    QVERIFY(::sigaction(SIGHUP, &previous, nullptr) == 0);
  }

  // Before anything needs stopping, a signal ends the process on the spot
  // with status 0, from the handler itself: the main thread may be stuck
  // where no loop runs. Each case runs in a child process, which reports
  // status 3 if it is still alive afterwards.
  void endsAtOnceWhileNothingNeedsStopping_data() {
    QTest::addColumn<bool>("signalFirst");
    QTest::addColumn<bool>("endAtOnce");
    QTest::addColumn<int>("status");
    QTest::newRow("signal while on") << false << true << 0;
    QTest::newRow("signal remembered, then on") << true << true << 0;
    QTest::newRow("off: only remembered") << false << false << 3;
  }
  void endsAtOnceWhileNothingNeedsStopping() {
    QFETCH(bool, signalFirst);
    QFETCH(bool, endAtOnce);
    QFETCH(int, status);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      TSignalCloser closer;
      if (signalFirst) {
        std::raise(SIGTERM);
      }
      closer.EndAtOnce(endAtOnce);
      std::raise(SIGTERM);
      ::_exit(closer.CloseRequested() ? 3 : 4);
    }
    int childStatus = 0;
    QCOMPARE(::waitpid(child, &childStatus, 0), child);
    QVERIFY(WIFEXITED(childStatus));
    QCOMPARE(WEXITSTATUS(childStatus), status);
  }

  void allowsOnlyOneCloserAtATime() {
    QWidget window;
    const TSignalCloser closer(window);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TSignalCloser{window});
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TSignalCloserTest)
#include "signal_closer_test.moc"
