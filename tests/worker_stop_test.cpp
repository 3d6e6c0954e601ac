// Stopping the workers and the whole system: through the base reference, in
// the fixed order, and when a start fails.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "platform/latch.h"
#include "platform/thread.h"
#include "tests/failing_thread_starts.h"
#include "tests/test_support.h"
#include "tests/watchdog.h"
#include "tests/watched_cycle.h"
#include "workers/worker_factory.h"
#include "workers/worker_system.h"

namespace rwdemo {
namespace {

using test::kWriter;
using test::TTestOwner;
using test::TWatchedCycle;

// One kind of worker, made idle: waiting where only a stop can end it.
struct TWorkerKind {
  const char* Name;
  std::function<std::unique_ptr<TThread>(TSharedDataOwner&, TWatchedCycle&)> Make;
};

// One way of stopping a thread through its base class.
struct TStopWay {
  const char* Name;
  void (*Stop)(TThread&);
};

void PrintTo(const TWorkerKind& AKind, std::ostream* AOut) { *AOut << AKind.Name; }
void PrintTo(const TStopWay& AWay, std::ostream* AOut) { *AOut << AWay.Name; }

class WorkerStopTest : public testing::TestWithParam<std::tuple<TWorkerKind, TStopWay>> {};

// Whatever the kind and the way, the stop made through the base class ends
// the body: a worker whose wake-up the base did not know about would wait
// forever here, and the watchdog would fail the test.
TEST_P(WorkerStopTest, StopThroughTheBaseReferenceReturns) {
  const auto& [kind, way] = GetParam();
  const test::TWatchdog hung(std::chrono::seconds(30), "a stop through the base reference hung");
  TTestOwner owner;
  // The worker is about to idle, the first time.
  TLatch idle(1);
  std::once_flag once;
  TWatchedCycle cycle;
  cycle.BeforeIdle = [&](std::int32_t) { std::call_once(once, [&] { idle.CountDown(); }); };
  std::unique_ptr<TThread> worker = kind.Make(owner, cycle);
  idle.Wait();
  TThread& asThread = *worker;
  way.Stop(asThread);
  EXPECT_TRUE(asThread.Terminated());
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndWays, WorkerStopTest,
    testing::Combine(
        testing::Values(TWorkerKind{"Reader",
                                    [](TSharedDataOwner& AOwner, TWatchedCycle& ACycle) {
                                      return std::make_unique<TReaderThread>(AOwner, 0, ACycle);
                                    }},
                        TWorkerKind{"Writer",
                                    [](TSharedDataOwner& AOwner, TWatchedCycle& ACycle) {
                                      return std::make_unique<TWriterThread>(AOwner, ACycle);
                                    }}),
        testing::Values(TStopWay{"Stop", [](TThread& AThread) { AThread.Stop(); }},
                        TStopWay{"TerminateThenWaitFor",
                                 [](TThread& AThread) {
                                   AThread.Terminate();
                                   AThread.WaitFor();
                                 }})),
    [](const testing::TestParamInfo<WorkerStopTest::ParamType>& AInfo) {
      return std::string(std::get<0>(AInfo.param).Name) + "_" + std::get<1>(AInfo.param).Name;
    });

// What the workers saw as they ended, in order. Each worker notes itself as
// the last thing its body does, and the teardown joins each before it stops
// the next, so the notes never overlap.
class TEndLog {
 public:
  void Note(const std::string& AName, const TSharedDataOwner& AOwner) {
    bool storeExists = true;
    try {
      static_cast<void>(AOwner.GetSharedData());
    } catch (const std::logic_error&) {
      storeExists = false;
    }
    const std::lock_guard lock(FMutex);
    FEnds.push_back(AName + (storeExists ? "" : " (no store)"));
  }
  [[nodiscard]] std::vector<std::string> Ends() const {
    const std::lock_guard lock(FMutex);
    return FEnds;
  }

 private:
  mutable std::mutex FMutex;
  std::vector<std::string> FEnds;
};

TEST(WorkerSystemTest, CreatesStoreReadersAndWriterRunning) {
  TWatchedCycle cycle;
  const TWorkerFactory factory(cycle);
  TWorkerSystem system(factory);
  EXPECT_THROW(static_cast<void>(system.GetSharedData()), std::logic_error);
  system.CreateWorkers();
  static_cast<void>(system.GetSharedData());
  ASSERT_NE(system.GetWriter(), nullptr);
  for (std::int32_t i = 0; i < kReaderCount; ++i) {
    TReaderThread* reader = system.GetReader(i);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetIndex(), i);
    cycle.Passes(i).AwaitCount(1);
  }
  system.WakeWriter();
  cycle.Passes(kWriter).AwaitCount(1);
}

// A second CreateWorkers would free the store under the running readers.
TEST(WorkerSystemTest, ASecondCreateIsRefusedAndLeavesTheRunningSystemAlone) {
  TWatchedCycle cycle;
  const TWorkerFactory factory(cycle);
  TWorkerSystem system(factory);
  system.CreateWorkers();
  TSharedData* const store = &system.GetSharedData();
  TWriterThread* const writer = system.GetWriter();
  std::array<TReaderThread*, kReaderCount> readers{};
  for (std::int32_t i = 0; i < kReaderCount; ++i) {
    readers[static_cast<std::size_t>(i)] = system.GetReader(i);
  }

  EXPECT_THROW(system.CreateWorkers(), std::logic_error);

  EXPECT_EQ(&system.GetSharedData(), store);
  EXPECT_EQ(system.GetWriter(), writer);
  for (std::int32_t i = 0; i < kReaderCount; ++i) {
    TReaderThread* const reader = system.GetReader(i);
    EXPECT_EQ(reader, readers[static_cast<std::size_t>(i)]) << i;
    // Still sampling the same store.
    const std::uint64_t before = cycle.Passes(i).Get();
    cycle.Passes(i).AwaitCount(before + 1);
  }
  system.WakeWriter();
  cycle.Passes(kWriter).AwaitCount(1);
}

// Once taken down, the system may be made again.
TEST(WorkerSystemTest, CreateAfterDestroyStartsAFreshSystem) {
  TWatchedCycle cycle;
  const TWorkerFactory factory(cycle);
  TWorkerSystem system(factory);
  system.CreateWorkers();
  system.DestroyWorkers();
  const std::uint64_t lastReaderPasses = cycle.Passes(kReaderCount - 1).Get();
  system.CreateWorkers();
  system.WakeWriter();
  cycle.Passes(kWriter).AwaitCount(1);
  cycle.Passes(kReaderCount - 1).AwaitCount(lastReaderPasses + 1);
}

TEST(WorkerSystemTest, TearsDownWriterThenEachReaderThenTheStore) {
  TEndLog log;
  TWatchedCycle cycle;
  const TWorkerFactory factory(cycle);
  TWorkerSystem system(factory);
  // Each worker notes its end where its body ends.
  cycle.AtEnd = [&](std::int32_t AWorker) {
    log.Note(AWorker == kWriter ? "Writer" : "Reader#" + std::to_string(AWorker), system);
  };
  system.CreateWorkers();
  // A worker stopped before its body first ran skips the body, and its end.
  system.WakeWriter();
  cycle.Passes(kWriter).AwaitCount(1);
  for (std::int32_t i = 0; i < kReaderCount; ++i) {
    cycle.Passes(i).AwaitCount(1);
  }

  system.DestroyWorkers();

  std::vector<std::string> expected{"Writer"};
  for (std::int32_t i = 0; i < kReaderCount; ++i) {
    expected.push_back("Reader#" + std::to_string(i));
  }
  EXPECT_EQ(log.Ends(), expected);
  EXPECT_EQ(system.GetWriter(), nullptr);
  EXPECT_THROW(static_cast<void>(system.GetSharedData()), std::logic_error);
  system.DestroyWorkers();  // a second teardown finds nothing to do
}

TEST(WorkerSystemTest, AFailedStartNamesTheWorkerAndStopsTheSequence) {
  if (!test::ThreadStartsCanBeMadeToFail()) {
    GTEST_SKIP() << "this system cannot be made to refuse new threads";
  }
  TWorkerSystem system(TWorkerFactory::Default());
  try {
    // Readers 0 to 2 start; reader 3 is refused, for the system's own reason.
    const test::TFailingThreadStarts failing(3);
    system.CreateWorkers();
    FAIL() << "the start of reader #3 did not fail";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::errc::resource_unavailable_try_again);
    EXPECT_EQ(std::string(error.what()),
              "Could not start Reader#3: " +
                  std::make_error_code(std::errc::resource_unavailable_try_again).message());
  }
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_NE(system.GetReader(i), nullptr) << i;
  }
  for (std::int32_t i = 3; i < kReaderCount; ++i) {
    EXPECT_EQ(system.GetReader(i), nullptr) << i;
  }
  EXPECT_EQ(system.GetWriter(), nullptr);
  EXPECT_THROW(system.WakeWriter(), std::logic_error);
  EXPECT_THROW(static_cast<void>(system.GetReaderData(3)), std::logic_error);
  system.DestroyWorkers();
}

}  // namespace
}  // namespace rwdemo
