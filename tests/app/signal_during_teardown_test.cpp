// A close signal that comes while the window's teardown runs changes nothing:
// the stop under way finishes, the window is closed once, the process lives
// on to its end. Reader 9, the last one the teardown stops, is held between
// its passes, so the teardown cannot end before the second signal is in.
#include <QEvent>
#include <QTest>
#include <csignal>
#include <memory>
#include <span>
#include <thread>

#include "app/signal_closer.h"
#include "app_test_support.h"
#include "platform/event.h"

namespace rwdemo::test {
namespace {

struct TTeardownHold {
  TEvent ReaderNineHeld;
  TEvent WriterStopping;
  TEvent Release;
};

// Reader 9 waits at the top of its first cycle until released; the writer
// says when its one pass runs, which only its stop asks for here.
class THoldingFactory : public TWorkerFactory {
 public:
  explicit THoldingFactory(TTeardownHold& AHold) : FHold(AHold) {}

  [[nodiscard]] std::unique_ptr<TReaderThread> MakeReader(TSharedDataOwner& AOwner,
                                                          std::int32_t AIndex) const override {
    TWorkerSeams seams;
    if (AIndex == kReaderCount - 1) {
      seams.BeforeIdle = [&hold = FHold, held = false]() mutable {
        if (!std::exchange(held, true)) {
          hold.ReaderNineHeld.SetEvent();
          hold.Release.WaitFor();
        }
      };
    }
    return std::make_unique<TReaderThread>(AOwner, AIndex, seams);
  }
  [[nodiscard]] std::unique_ptr<TWriterThread> MakeWriter(TSharedDataOwner& AOwner) const override {
    TWorkerSeams seams;
    seams.DuringPass = [&hold = FHold](std::span<const double>) { hold.WriterStopping.SetEvent(); };
    return std::make_unique<TWriterThread>(AOwner, seams);
  }

 private:
  TTeardownHold& FHold;
};

// Counts the window's close events; the first showing sends the first signal.
class TCloseCounter : public QObject {
 public:
  explicit TCloseCounter(int& ACloses) : FCloses(ACloses) {}

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Close) {
      ++FCloses;
    } else if (AEvent->type() == QEvent::Show) {
      QTimer::singleShot(0, this, [] { std::raise(SIGINT); });
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

 private:
  int& FCloses;
};

}  // namespace

class TSignalDuringTeardownTest : public QObject {
  Q_OBJECT

 private slots:
  static void aSecondSignalDuringTheTeardownChangesNothing() {
    TTeardownHold hold;
    const THoldingFactory factory(hold);
    int closes = 0;
    TCloseCounter counter(closes);
    // The second signal, once the teardown is under way and cannot end.
    std::thread second([&hold] {
      hold.ReaderNineHeld.WaitFor();
      hold.WriterStopping.WaitFor();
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
