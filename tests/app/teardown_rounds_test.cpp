// The teardown under every timing of a close: the window is destroyed at once
// after its start, while the writer is inside a fill, while a reader is inside
// a pass, and right after a storm of clicks and ticks. Each timing runs many
// rounds (50, or RWDEMO_TEARDOWN_ROUNDS); a watchdog turns a hung teardown
// into a failure, and the sanitizer builds run the same rounds for races and
// leaks.
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <span>
#include <string>

#include "app/form1.h"
#include "app_test_support.h"
#include "platform/event.h"
#include "tests/environment.h"
#include "tests/test_support.h"
#include "tests/watchdog.h"
#include "tests/watched_cycle.h"

namespace rwdemo::test {

enum class TCloseAt { AtOnce, DuringFill, DuringReaderPass, AfterClickStorm };

}  // namespace rwdemo::test

Q_DECLARE_METATYPE(rwdemo::test::TCloseAt)

namespace rwdemo::test {
namespace {

constexpr int kDefaultRoundsPerTiming = 50;
constexpr int kStormClicks = 100;
constexpr std::chrono::seconds kRoundLimit{30};

int RoundsPerTiming() {
  const double rounds =
      PositiveFromEnvironment("RWDEMO_TEARDOWN_ROUNDS").value_or(kDefaultRoundsPerTiming);
  return std::max(1, static_cast<int>(rounds));
}

// Holds the first worker that runs it inside its pass until the teardown has
// asked the writer to stop, so the close lands in the middle of that pass.
// Armed with the writer; every later call passes straight through.
class TPassHold {
 public:
  void Arm(const TWriterThread* AWriter) { FWriter.store(AWriter, std::memory_order_release); }

  void HoldOnce() {
    const TWriterThread* writer = FWriter.exchange(nullptr, std::memory_order_acq_rel);
    if (writer == nullptr) {
      return;
    }
    FHeld.SetEvent();
    // Polled, with the core given up between looks: the teardown that sets
    // the stop request needs it on a loaded machine.
    PollUntil([writer] { return writer->Terminated(); });
  }

  // Returns once a worker is held.
  void WaitUntilHeld() { FHeld.WaitFor(); }

 private:
  std::atomic<const TWriterThread*> FWriter{nullptr};
  TEvent FHeld;
};

}  // namespace

class TTeardownRoundsTest : public QObject {
  Q_OBJECT

 private slots:
  static void closeUnderEveryTiming_data() {
    QTest::addColumn<TCloseAt>("closeAt");
    QTest::newRow("at once after start") << TCloseAt::AtOnce;
    QTest::newRow("during a fill") << TCloseAt::DuringFill;
    QTest::newRow("during a reader pass") << TCloseAt::DuringReaderPass;
    QTest::newRow("right after a storm of clicks") << TCloseAt::AfterClickStorm;
  }

  static void closeUnderEveryTiming() {
    QFETCH(TCloseAt, closeAt);
    const int rounds = RoundsPerTiming();
    const std::string hung = std::string("a teardown hung, closed ") + QTest::currentDataTag();
    TWatchdog watchdog(kRoundLimit, hung.c_str());
    for (int round = 0; round < rounds; ++round) {
      RunRound(closeAt);
      if (QTest::currentTestFailed()) {
        qWarning("failed in round %d", round);
        return;
      }
      watchdog.Kick();
    }
    qInfo("%d rounds, every one torn down without an error", rounds);
  }

 private:
  static void RunRound(TCloseAt ACloseAt) {
    TPassHold hold;
    TErrorBoxes errors;
    TWatchedCycle cycle;
    const TWorkerFactory factory(cycle);
    // Set once the writer's body runs: a writer stopped before that skips its
    // body, and with it the last fill that waits for a held reader.
    TEvent writerRunning;
    cycle.BeforeIdle = [&writerRunning](std::int32_t AWorker) {
      if (AWorker == kWriter) {
        writerRunning.SetEvent();
      }
    };
    if (ACloseAt == TCloseAt::DuringFill || ACloseAt == TCloseAt::DuringReaderPass) {
      const bool holdsWriter = ACloseAt == TCloseAt::DuringFill;
      cycle.DuringPass = [&hold, holdsWriter](std::int32_t AWorker) {
        if ((AWorker == kWriter) == holdsWriter) {
          hold.HoldOnce();
        }
      };
    }
    auto form = std::make_unique<TTestForm1>(factory, errors);
    form->show();

    switch (ACloseAt) {
      case TCloseAt::AtOnce:
        break;
      case TCloseAt::DuringFill:
        hold.Arm(form->GetWriter());
        form->Button1.click();
        hold.WaitUntilHeld();
        break;
      case TCloseAt::DuringReaderPass:
        // The held reader keeps its read token, so the writer's last fill
        // waits for it inside the teardown (and the writer outlives the hold).
        writerRunning.WaitFor();
        hold.Arm(form->GetWriter());
        hold.WaitUntilHeld();
        break;
      case TCloseAt::AfterClickStorm:
        for (int click = 0; click < kStormClicks; ++click) {
          form->Button1.click();
          if (click % 10 == 0) {
            DeliverTick(*form);
          }
        }
        break;
    }

    form.reset();
    QVERIFY2(errors.Texts().isEmpty(), qPrintable(errors.Texts().join(u'\n')));
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TTeardownRoundsTest)
#include "teardown_rounds_test.moc"
