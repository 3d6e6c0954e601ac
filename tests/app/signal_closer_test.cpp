// SIGINT, SIGTERM and SIGHUP close the window the way its close box does,
// also when they come before the window exists or while a box is open, and
// end the process at once while nothing needs stopping.
#include <QCloseEvent>
#include <QDialog>
#include <QShowEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <stdexcept>

#include "app/signal_closer.h"
#include "app_test_support.h"

namespace rwdemo::test {

namespace {

// What a window saw, kept beyond its life.
struct TWindowLog {
  int Shown = 0;
  int CloseEvents = 0;
};

// Counts its showings and close requests; runs AOnShown once shown.
class TCountingWindow : public QWidget {
 public:
  TCountingWindow(TWindowLog& ALog, std::function<void()> AOnShown)
      : FLog(ALog), FOnShown(std::move(AOnShown)) {}

 protected:
  void showEvent(QShowEvent* AEvent) override {
    ++FLog.Shown;
    QTimer::singleShot(0, this, FOnShown);
    QWidget::showEvent(AEvent);
  }
  void closeEvent(QCloseEvent* AEvent) override {
    ++FLog.CloseEvents;
    QWidget::closeEvent(AEvent);
  }

 private:
  TWindowLog& FLog;
  std::function<void()> FOnShown;
};

QApplication& Application() { return *qobject_cast<QApplication*>(QCoreApplication::instance()); }

void (*CurrentHandler(int ASignal))(int) {
  struct sigaction current {};
  ::sigaction(ASignal, nullptr, &current);
  return current.sa_handler;
}

// Runs ABody in a child process and returns its exit status, or -1 when it
// did not exit by itself.
int StatusOfChild(const std::function<int()>& ABody) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(ABody());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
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
    TWindowLog log;
    TSignalCloser closer;
    // Returns only once the window was closed; a hang is a failure.
    closer.RunWindow(Application(), [&] {
      return std::make_unique<TCountingWindow>(log, [signal] { std::raise(signal); });
    });
    QCOMPARE(log.Shown, 1);
    QCOMPARE(log.CloseEvents, 1);
  }

  void restoresTheHandlersItReplaced() {
    const auto previousInterrupt = CurrentHandler(SIGINT);
    const auto previousTerminate = CurrentHandler(SIGTERM);
    {
      const TSignalCloser closer;
      QVERIFY(CurrentHandler(SIGINT) != previousInterrupt);
      QVERIFY(CurrentHandler(SIGTERM) != previousTerminate);
    }
    QVERIFY(CurrentHandler(SIGINT) == previousInterrupt);
    QVERIFY(CurrentHandler(SIGTERM) == previousTerminate);
  }

  // A signal while the window is being built is noted, and the window is
  // never shown.
  void aSignalWhileTheWindowIsBuiltMeansItIsNeverShown() {
    TWindowLog log;
    TSignalCloser closer;
    closer.RunWindow(Application(), [&] {
      std::raise(SIGTERM);
      return std::make_unique<TCountingWindow>(log, [] {});
    });
    QCOMPARE(log.Shown, 0);
  }

  // A start-up error box holds the program in its own loop before the window
  // exists; a signal ends that loop, and the window is not shown.
  void aSignalEndsAModalBox() {
    TWindowLog log;
    int result = -1;
    TSignalCloser closer;
    closer.RunWindow(Application(), [&] {
      QDialog box;
      QTimer::singleShot(0, &box, [] { std::raise(SIGTERM); });
      result = box.exec();
      return std::make_unique<TCountingWindow>(log, [] {});
    });
    QCOMPARE(result, int{QDialog::Rejected});
    QCOMPARE(log.Shown, 0);
  }

  // Started with nohup, the program outlives its terminal.
  void keepsAnIgnoredHangUpIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    QVERIFY(::sigaction(SIGHUP, &ignore, &previous) == 0);
    {
      const TSignalCloser closer;
      QVERIFY(CurrentHandler(SIGHUP) == SIG_IGN);
      QVERIFY(CurrentHandler(SIGTERM) != SIG_IGN);
    }
    QVERIFY(::sigaction(SIGHUP, &previous, nullptr) == 0);
  }

  // Until the window is built, nothing needs stopping: a signal ends the
  // process on the spot with status 0, from the handler itself, as the main
  // thread may be stuck where no loop runs. From RunWindow on it is only
  // noted. Each case runs in a child process, which exits with 3 if it is
  // still alive afterwards.
  void endsAtOnceUntilTheWindowIsBuilt() {
    QCOMPARE(StatusOfChild([] {
               const TSignalCloser closer;
               std::raise(SIGTERM);
               return 3;
             }),
             0);
    QCOMPARE(StatusOfChild([] {
               TSignalCloser closer;
               closer.RunWindow(Application(), [] {
                 std::raise(SIGTERM);
                 return std::make_unique<QWidget>();
               });
               return 3;
             }),
             3);
  }

  void allowsOnlyOneCloserAtATime() {
    const TSignalCloser closer;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TSignalCloser{});
  }

  void runsOneWindowOnly() {
    TSignalCloser closer;
    closer.RunWindow(Application(), [] {
      std::raise(SIGTERM);
      return std::make_unique<QWidget>();
    });
    QVERIFY_THROWS_EXCEPTION(std::logic_error, closer.RunWindow(Application(), [] {
      return std::make_unique<QWidget>();
    }));
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TSignalCloserTest)
#include "signal_closer_test.moc"
