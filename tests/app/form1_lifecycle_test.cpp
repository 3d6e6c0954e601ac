// The window's lifecycle: what FormCreate starts, what a click does, the
// order of the teardown, and how the window copes when FormCreate fails.
#include <pthread.h>

#include <QTest>
#include <array>
#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/form1.h"
#include "app_test_support.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "tests/failing_thread_starts.h"
#include "tests/test_support.h"
#include "tests/watched_cycle.h"

namespace rwdemo::test {

namespace {

std::string CurrentThreadName() {
  std::array<char, 16> name{};
  pthread_getname_np(pthread_self(), name.data(), name.size());
  return name.data();
}

// What a worker saw of the window as its thread ended.
struct TThreadEnd {
  std::string Name;
  bool StoreExisted;
  bool WindowHidden;
};

// Collects one TThreadEnd per worker. Install Hook() as the workers' AtEnd:
// it runs where each body ends, before WaitFor can return for it.
class TThreadEndLog {
 public:
  void SetForm(const TTestForm1* AForm) { FForm = AForm; }

  TWatchedCycle::THook Hook() {
    return [this](std::int32_t) { Record(); };
  }

  std::vector<TThreadEnd> Ends() {
    const std::lock_guard lock(FMutex);
    return FEnds;
  }

 private:
  void Record() {
    bool storeExists = true;
    try {
      static_cast<void>(FForm->GetSharedData());
    } catch (const std::logic_error&) {
      storeExists = false;
    }
    const std::lock_guard lock(FMutex);
    FEnds.push_back({CurrentThreadName(), storeExists, FForm->isHidden()});
  }

  // Set before the teardown; the teardown's stop requests publish it.
  const TTestForm1* FForm = nullptr;
  std::mutex FMutex;
  std::vector<TThreadEnd> FEnds;
};

}  // namespace

class TForm1LifecycleTest : public QObject {
  Q_OBJECT

 private slots:
  void formCreateNamesMainAndStartsStoreReadersAndWriter() {
    // The main thread's name is the process's: it turns "Main" only while a
    // debugger is attached, and the suite runs without one.
    const std::string processName = CurrentThreadName();
    TWatchedCycle cycle;
    const TWorkerFactory factory(cycle);
    TTestForm1 form(factory);
    QCOMPARE(CurrentThreadName(), processName);
    QVERIFY(form.GetWriter() != nullptr);
    for (std::int32_t i = 0; i < kReaderCount; ++i) {
      TReaderThread* reader = form.GetReader(i);
      QVERIFY(reader != nullptr);
      QCOMPARE(reader->GetIndex(), i);
      // Running: each makes passes over the store.
      cycle.Passes(i).AwaitCount(1);
    }
  }

  // A click only wakes the writer: it returns while the fill is held up, and
  // so do further clicks and a tick (the tick never waits for the store).
  void clicksReturnWhileTheWriterIsStillFilling() {
    TEvent writerFilling;
    std::latch letWriterFinish(1);
    TWatchedCycle cycle;
    cycle.DuringPass = [&](std::int32_t AWorker) {
      if (AWorker == kWriter) {
        writerFilling.SetEvent();
        letWriterFinish.wait();
      }
    };
    const TWorkerFactory factory(cycle);
    TErrorBoxes errors;
    TTestForm1 form(factory, errors);
    form.Timer1.stop();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(&form.Button1, Qt::LeftButton);
    writerFilling.WaitFor();
    for (int click = 0; click < 5; ++click) {
      QTest::mouseClick(&form.Button1, Qt::LeftButton);
    }
    form.Timer1Timer();
    QCOMPARE(form.ListBox1.count(), 100);
    QCOMPARE(cycle.Passes(kWriter).Get(), std::uint64_t{0});

    letWriterFinish.count_down();
    cycle.Passes(kWriter).AwaitCount(1);
    QVERIFY(errors.Texts().isEmpty());
  }

  // The writer first, then readers 0 to 9 one at a time, then the store,
  // all with the window already hidden.
  void teardownStopsWriterThenEachReaderThenStore() {
    TThreadEndLog log;
    TWatchedCycle cycle;
    cycle.AtEnd = log.Hook();
    const TWorkerFactory factory(cycle);
    auto form = std::make_unique<TTestForm1>(factory);
    log.SetForm(form.get());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Every worker must have run its body for its end to be seen.
    form->Button1Click();
    cycle.Passes(kWriter).AwaitCount(1);
    for (std::int32_t i = 0; i < kReaderCount; ++i) {
      cycle.Passes(i).AwaitCount(1);
    }
    QVERIFY(log.Ends().empty());

    form.reset();

    const std::vector<TThreadEnd> ends = log.Ends();
    QCOMPARE(ends.size(), std::size_t{11});
    QCOMPARE(ends[0].Name, std::string("Writer"));
    for (std::size_t i = 1; i < ends.size(); ++i) {
      QCOMPARE(ends[i].Name, "Reader#" + std::to_string(i - 1));
    }
    for (const TThreadEnd& end : ends) {
      QVERIFY2(end.StoreExisted, end.Name.c_str());
      QVERIFY2(end.WindowHidden, end.Name.c_str());
    }
  }

  void teardownFreesTheStoreLast() {
    TTestForm1 form;
    form.FormDestroy();
    QVERIFY(form.GetWriter() == nullptr);
    for (std::int32_t i = 0; i < kReaderCount; ++i) {
      QVERIFY(form.GetReader(i) == nullptr);
    }
    QVERIFY_THROWS_EXCEPTION(std::logic_error, static_cast<void>(form.GetSharedData()));
  }

  // A pass that throws ends only its own worker, which says so on stderr:
  // the write token and the reader's section are given back, the other
  // readers and the display go on, the window tells of each stop once, and
  // the teardown still stops everything.
  void aFailedPassEndsOnlyItsWorker() {
    std::atomic<bool> oneReaderFailed{false};
    std::string failedReader;  // written before Failed is set
    TEvent failed;
    TErrorBoxes errors;
    TWatchedCycle cycle;
    cycle.DuringPass = [&](std::int32_t AWorker) {
      if (AWorker == kWriter) {
        throw std::runtime_error("fill failed");
      }
      if (!oneReaderFailed.exchange(true)) {
        failedReader = CurrentThreadName();
        failed.SetEvent();
        throw std::runtime_error("pass failed");
      }
    };
    const TWorkerFactory factory(cycle);
    auto form = std::make_unique<TTestForm1>(factory, errors);
    form->Button1Click();
    form->GetWriter()->WaitFor();  // ended by itself, inside its fill
    QCOMPARE(cycle.Passes(kWriter).Get(), std::uint64_t{0});
    failed.WaitFor();

    for (std::int32_t i = 0; i < kReaderCount; ++i) {
      TReaderThread& reader = *form->GetReader(i);
      if ("Reader#" + std::to_string(i) == failedReader) {
        reader.WaitFor();
        QCOMPARE(cycle.Passes(i).Get(), std::uint64_t{0});
      } else {
        // Passes after the writer's failure: its write token was given back.
        cycle.Passes(i).AwaitCount(cycle.Passes(i).Get() + 1);
      }
    }
    // The next tick tells of both, once each, in the window; later ones
    // tell nothing more.
    const QStringList stops{
        QString::fromStdString(failedReader) + QStringLiteral(" stopped: pass failed"),
        QStringLiteral("Writer stopped: fill failed")};
    for (std::int32_t tick = 0; tick < kReaderCount; ++tick) {
      DeliverTick(*form);
      QCOMPARE(form->ListBox1.count(), 100);
      QCOMPARE(errors.Texts(), stops);
    }
    form.reset();
    QCOMPARE(errors.Texts(), stops);
  }

  // A worker that stops while a box is up is told once that box is gone, not
  // dropped by a tick that runs inside the box's loop.
  void aStopDuringAnOpenBoxIsToldAfterIt() {
    TWatchedCycle cycle;
    cycle.DuringPass = [](std::int32_t AWorker) {
      throw std::runtime_error(AWorker == kWriter ? "fill failed" : "pass failed");
    };
    const TWorkerFactory factory(cycle);
    TTestForm1* window = nullptr;  // the form below, once made
    const TErrorBoxes errors([&](const QString&) {
      if (errors.Texts().size() == 1) {
        // Inside the first box: the writer stops, and a tick runs.
        window->Button1Click();
        window->GetWriter()->WaitFor();
        DeliverTick(*window);
      }
    });
    const auto form = std::make_unique<TTestForm1>(factory, errors);
    window = form.get();
    for (std::int32_t i = 0; i < kReaderCount; ++i) {
      form->GetReader(i)->WaitFor();
    }
    DeliverTick(*form);
    QCOMPARE(errors.Texts().size(), kReaderCount);
    DeliverTick(*form);
    QCOMPARE(errors.Texts().size(), kReaderCount + 1);
    QCOMPARE(errors.Texts().back(), QStringLiteral("Writer stopped: fill failed"));
  }

  // The first reader cannot be started: the error is shown, the window still
  // opens, and a click, a tick and the teardown touch nothing missing.
  void afterAFailedFormCreateTheWindowGoesOn() {
    TErrorBoxes errors;
    std::unique_ptr<TTestForm1> form;
    {
      const TFailingThreadStarts failing;
      form = std::make_unique<TTestForm1>(TWorkerFactory::Default(), errors);
    }
    QCOMPARE(errors.Texts().size(), 1);
    // The worker that failed, and the system's own reason.
    QCOMPARE(errors.Texts()[0],
             QStringLiteral("Could not start Reader#0: ") +
                 QString::fromStdString(
                     std::make_error_code(std::errc::resource_unavailable_try_again).message()));
    QVERIFY(form->GetReader(0) == nullptr);
    QVERIFY(form->GetWriter() == nullptr);

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    QTest::mouseClick(&form->Button1, Qt::LeftButton);
    QCOMPARE(errors.Texts().size(), 2);
    QVERIFY2(errors.Texts()[1].contains(QStringLiteral("writer")), qPrintable(errors.Texts()[1]));

    DeliverTick(*form);
    QCOMPARE(errors.Texts().size(), 3);
    QVERIFY2(errors.Texts()[2].contains(QStringLiteral("#0")), qPrintable(errors.Texts()[2]));
    // A failed tick leaves the display as it was, and does not move on: the
    // next tick fails on reader 0 again, a repeat the display drops, where
    // reader 1 would have been a new error.
    DeliverTick(*form);
    QCOMPARE(errors.Texts().size(), 3);
    QCOMPARE(form->Label1.text(), QStringLiteral("Label1"));
    QCOMPARE(form->ListBox1.count(), 0);
    QVERIFY(form->Timer1.isActive());

    form.reset();
    QCOMPARE(errors.Texts().size(), 3);
  }
};

}  // namespace rwdemo::test

QTEST_MAIN(rwdemo::test::TForm1LifecycleTest)
#include "form1_lifecycle_test.moc"
