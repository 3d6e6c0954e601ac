// A close signal that comes while the window's teardown runs changes nothing:
// the stop under way finishes, the window is closed once, the process lives
// on to its end. Reader 9, the last one the teardown stops, is held between
// its passes, so the teardown cannot end before the second signal is in.
#include <QEvent>
#include <QTest>
#include <csignal>
#include <memory>
#include <thread>
#include <utility>

#include "app/signal_closer.h"
#include "app_test_support.h"
#include "platform/event.h"
#include "tests/test_support.h"
#include "tests/watched_cycle.h"

namespace rwdemo::test {
namespace {

struct TTeardownHold {
  TEvent ReaderNineHeld;
  TEvent WriterRunning;
  TEvent WriterEnded;
  TEvent Release;

  // Both are in place: reader 9 is held and the writer's body runs. (A
  // thread stopped before its body ever ran skips it, ends included.)
  void WaitUntilSet() {
    ReaderNineHeld.WaitFor();
    WriterRunning.WaitFor();
  }
};

// Reader 9 waits at the top of its first cycle until released; the writer
// says when its body runs and when it ends, which only the teardown brings
// about.
void HoldReaderNineAndWatchTheWriter(TWatchedCycle& ACycle, TTeardownHold& AHold) {
  // Touched by reader 9 alone.
  ACycle.BeforeIdle = [&AHold, readerNineHeld = false](std::int32_t AWorker) mutable {
    if (AWorker == kWriter) {
      AHold.WriterRunning.SetEvent();
    } else if (AWorker == kReaderCount - 1 && !std::exchange(readerNineHeld, true)) {
      AHold.ReaderNineHeld.SetEvent();
      AHold.Release.WaitFor();
    }
  };
  ACycle.AtEnd = [&AHold](std::int32_t AWorker) {
    if (AWorker == kWriter) {
      AHold.WriterEnded.SetEvent();
    }
  };
}

// Counts the window's close events. Once the window shows and the hold is
// set, the first signal goes, once.
class TCloseCounter : public QObject {
 public:
  TCloseCounter(int& ACloses, TTeardownHold& AHold) : FCloses(ACloses), FHold(AHold) {}

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Close) {
      ++FCloses;
    } else if (AEvent->type() == QEvent::Show && !std::exchange(FShown, true)) {
      QTimer::singleShot(0, this, [&hold = FHold] {
        hold.WaitUntilSet();
        std::raise(SIGINT);
      });
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

 private:
  int& FCloses;
  TTeardownHold& FHold;
  bool FShown = false;
};

}  // namespace

class TSignalDuringTeardownTest : public QObject {
  Q_OBJECT

 private slots:
  static void aSecondSignalDuringTheTeardownChangesNothing() {
    TTeardownHold hold;
    TWatchedCycle cycle;
    HoldReaderNineAndWatchTheWriter(cycle, hold);
    const TWorkerFactory factory(cycle);
    int closes = 0;
    TCloseCounter counter(closes, hold);
    // The second signal, once the teardown is under way and cannot end.
    std::thread second([&hold] {
      hold.WriterEnded.WaitFor();
      std::raise(SIGTERM);
      hold.Release.SetEvent();
    });
    {
      TSignalCloser closer;
      closer.RunWindow(*qobject_cast<QApplication*>(QCoreApplication::instance()), [&] {
        auto form = std::make_unique<TTestForm1>(factory);
        form->installEventFilter(&counter);
        return form;
      });
    }
    second.join();
    QCOMPARE(closes, 1);
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TSignalDuringTeardownTest)
#include "signal_during_teardown_test.moc"
