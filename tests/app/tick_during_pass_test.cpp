// A tick that comes while the shown reader is inside its pass waits for the
// pass, then shows its 100 values: one fill, never a mix.
#include <sys/syscall.h>
#include <unistd.h>

#include <QTest>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app_test_support.h"
#include "platform/event.h"
#include "tests/test_support.h"
#include "tests/watched_cycle.h"

namespace rwdemo::test {
namespace {

// True while thread AThreadId of this process sleeps in the kernel waiting on
// a futex inside AObject, as a thread blocked on AObject's mutex does. The
// kernel shows a blocked thread's system call and its arguments in
// /proc/<tid>/syscall: the number, then the futex word's address.
template <class TObject>
bool BlockedOnFutexIn(long AThreadId, const TObject& AObject) {
  std::ifstream file("/proc/self/task/" + std::to_string(AThreadId) + "/syscall");
  long number = -1;
  std::string address;
  if (!(file >> number >> address) || number != SYS_futex) {
    return false;
  }
  const auto word = static_cast<std::uintptr_t>(std::stoull(address, nullptr, 16));
  const auto begin = reinterpret_cast<std::uintptr_t>(&AObject);
  return word >= begin && word < begin + sizeof(TObject);
}

// Holds reader 0 inside its next pass, with its section taken, once armed.
struct TReaderZeroHold {
  std::atomic<bool> Armed{false};
  TEvent Inside;
  TEvent Release;
};

// The writer stamps each fill with its number, and reader 0 holds inside
// its pass once armed.
void HoldReaderZero(TWatchedCycle& ACycle, TReaderZeroHold& AHold) {
  ACycle.StampFills = true;
  ACycle.DuringPass = [&AHold](std::int32_t AWorker) {
    if (AWorker == 0 && AHold.Armed.exchange(false)) {
      AHold.Inside.SetEvent();
      AHold.Release.WaitFor();
    }
  };
}

}  // namespace

class TTickDuringPassTest : public QObject {
  Q_OBJECT

 private slots:
  static void tickWaitsForThePassAndShowsOneFill() {
    TReaderZeroHold hold;
    TWatchedCycle cycle;
    HoldReaderZero(cycle, hold);
    const TWorkerFactory factory(cycle);
    TTestForm1 form(factory);
    form.Timer1.stop();
    form.Button1Click();
    cycle.Passes(kWriter).AwaitCount(1);  // every value is now 1

    hold.Armed = true;
    hold.Inside.WaitFor();  // reader 0 holds its section, mid-pass

    // Lets the reader finish only once the tick is blocked on its section:
    // the main thread asleep on that very mutex, not anywhere else.
    const long mainThread = syscall(SYS_gettid);
    const TCriticalSection& section = form.GetReader(0)->GetData().FDataSection;
    std::atomic<bool> passFinished{false};
    std::atomic<bool> tickReturned{false};
    std::thread releaser([&] {
      PollUntil([&] { return tickReturned || BlockedOnFutexIn(mainThread, section); });
      if (!tickReturned) {
        passFinished = true;
        hold.Release.SetEvent();
      }
    });
    form.Timer1Timer();
    const bool waited = passFinished.load();
    tickReturned = true;
    releaser.join();
    if (!waited) {
      hold.Release.SetEvent();  // let the reader go before failing
    }

    QVERIFY2(waited, "the tick copied the buffer while the reader was inside its pass");
    QCOMPARE(form.Label1.text(), QStringLiteral("Data from thread #0"));
    QCOMPARE(Lines(form.ListBox1), QStringList(100, QStringLiteral("1")));
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TTickDuringPassTest)
#include "tick_during_pass_test.moc"
