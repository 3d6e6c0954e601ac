// SIGINT and SIGTERM close the window the way its close box does.
#include <QCloseEvent>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <optional>
#include <stdexcept>

#include "app/signal_closer.h"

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
    QTRY_VERIFY(!window.isVisible());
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

  void allowsOnlyOneCloserAtATime() {
    QWidget window;
    const TSignalCloser closer(window);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TSignalCloser{window});
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TSignalCloserTest)
#include "signal_closer_test.moc"
