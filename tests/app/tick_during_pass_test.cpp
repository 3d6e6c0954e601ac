// A tick that comes while the shown reader is inside its pass waits for the
// pass, then shows its 100 values: one fill, never a mix.
#include <sys/syscall.h>
#include <unistd.h>

#include <QTest>
#include <atomic>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <thread>

#include "app_test_support.h"
#include "platform/event.h"
#include "tests/test_support.h"

namespace rwdemo::test {
namespace {

// The scheduler state of one of this process's threads ('R' running, 'S'
// asleep in the kernel, as when blocked on a lock).
char StateOf(long AThreadId) {
  std::ifstream stat("/proc/self/task/" + std::to_string(AThreadId) + "/stat");
  std::string line;
  std::getline(stat, line);
  // "tid (name) S ...": the state follows the name's closing parenthesis.
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

// Holds reader 0 inside its next pass, with its section taken, once armed.
struct TReaderZeroHold {
  std::atomic<bool> Armed{false};
  TEvent Inside;
  TEvent Release;
};

// A stamped store; the writer stamps each fill with its number, and reader 0
// runs AHold inside each pass.
class THoldingFactory : public TWorkerFactory {
 public:
  explicit THoldingFactory(TReaderZeroHold& AHold) : FHold(AHold) {}

  [[nodiscard]] std::unique_ptr<TSharedData> MakeStore() const override {
    return std::make_unique<TStampedStore>();
  }
  [[nodiscard]] std::unique_ptr<TReaderThread> MakeReader(TSharedDataOwner& AOwner,
                                                          std::int32_t AIndex) const override {
    TWorkerSeams seams;
    if (AIndex == 0) {
      seams.DuringPass = [&hold = FHold](std::span<const double>) {
        if (hold.Armed.exchange(false)) {
          hold.Inside.SetEvent();
          hold.Release.WaitFor();
        }
      };
    }
    return std::make_unique<TReaderThread>(AOwner, AIndex, seams);
  }
  [[nodiscard]] std::unique_ptr<TWriterThread> MakeWriter(TSharedDataOwner& AOwner) const override {
    auto* store = &static_cast<TStampedStore&>(AOwner.GetSharedData());
    TWorkerSeams seams;
    seams.DuringPass = [store, fill = 0.0](std::span<const double>) mutable {
      store->Stamp(++fill);
    };
    return std::make_unique<TWriterThread>(AOwner, seams);
  }

 private:
  TReaderZeroHold& FHold;
};

}  // namespace

class TTickDuringPassTest : public QObject {
  Q_OBJECT

 private slots:
  static void tickWaitsForThePassAndShowsOneFill() {
    TReaderZeroHold hold;
    const THoldingFactory factory(hold);
    TTestForm1 form(factory);
    form.Timer1.stop();
    form.Button1Click();
    form.GetWriter()->GetPasses().WaitFor(1);  // every value is now 1

    hold.Armed = true;
    hold.Inside.WaitFor();  // reader 0 holds its section, mid-pass

    // Lets the reader finish only once the tick is blocked on its section.
    const long mainThread = syscall(SYS_gettid);
    std::atomic<bool> ticking{false};
    std::atomic<bool> passFinished{false};
    std::thread releaser([&] {
      SpinUntil([&] { return ticking.load() && StateOf(mainThread) == 'S'; });
      passFinished = true;
      hold.Release.SetEvent();
    });
    ticking = true;
    form.Timer1Timer();
    const bool waited = passFinished.load();
    if (!waited) {
      hold.Release.SetEvent();  // let the reader go before failing
    }
    releaser.join();

    QVERIFY2(waited, "the tick copied the buffer while the reader was inside its pass");
    QCOMPARE(form.Label1.text(), QStringLiteral("Data from thread #0"));
    QCOMPARE(Lines(form.ListBox1), QStringList(100, QStringLiteral("1")));
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TTickDuringPassTest)
#include "tick_during_pass_test.moc"
