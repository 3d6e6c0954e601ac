// A thread whose body ends by an error says so once on stderr and leaves
// nothing held: the same for the thread base and for both workers, so one
// table of cases.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/thread.h"
#include "shared/shared_data.h"
#include "tests/stderr_capture.h"
#include "tests/test_support.h"
#include "tests/watched_cycle.h"
#include "workers/reader_thread.h"
#include "workers/writer_thread.h"

namespace rwdemo {
namespace {

using test::Snapshot;
using test::TTestOwner;

// The thread base alone, with a body that throws at once.
class TFailingThread final : public TThread {
 public:
  TFailingThread() : TThread("Probe") { Start(this); }
  TFailingThread(const TFailingThread&) = delete;
  TFailingThread& operator=(const TFailingThread&) = delete;
  TFailingThread(TFailingThread&&) = delete;
  TFailingThread& operator=(TFailingThread&&) = delete;
  ~TFailingThread() override { Stop(); }

 private:
  void Execute() override { throw std::runtime_error("body failed"); }
};

struct TStopCase {
  const char* Name;
  // Starts a thread whose body ends by an error; workers use AOwner's store
  // and AFailing, whose every pass fails with its token (and a reader's
  // section) held.
  std::function<std::unique_ptr<TThread>(TTestOwner& AOwner, test::TWatchedCycle& AFailing)> Start;
  // What it says once on stderr, after "rwdemo: ", and keeps for its owner.
  const char* Report;
  // What else the ended thread must have left as it should.
  std::function<void(TThread& AThread, TTestOwner& AOwner, test::TWatchedCycle& AFailing)> Then;
};

void PrintTo(const TStopCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class StoppedOnErrorTest : public testing::TestWithParam<TStopCase> {};

TEST_P(StoppedOnErrorTest, SaysWhyOnceAndLeavesNothingHeld) {
  TTestOwner owner;
  test::TWatchedCycle failing;
  failing.DuringPass = [](std::int32_t) { throw std::runtime_error("pass failed"); };
  test::TStderrCapture stderrText;
  const std::unique_ptr<TThread> thread = GetParam().Start(owner, failing);
  thread->WaitFor();  // the body ended by itself
  thread->WaitFor();  // waiting again returns at once
  EXPECT_EQ(stderrText.Text(), "rwdemo: " + std::string(GetParam().Report) + "\n");
  // The same report, kept for the owner to show elsewhere.
  EXPECT_EQ(thread->StopReport(), GetParam().Report);
  // The store's lock was given back: either token would wait for ever here.
  { const TWriteToken write(owner.Store()); }
  { const TReadToken read(owner.Store()); }
  GetParam().Then(*thread, owner, failing);
  thread->Terminate();  // stopping an ended thread is harmless
  thread->WaitFor();
}

INSTANTIATE_TEST_SUITE_P(
    Threads, StoppedOnErrorTest,
    testing::Values(
        TStopCase{
            "ThreadBase",
            [](TTestOwner&, test::TWatchedCycle&) { return std::make_unique<TFailingThread>(); },
            "Probe stopped: body failed", [](TThread&, TTestOwner&, test::TWatchedCycle&) {}},
        TStopCase{"Reader",
                  [](TTestOwner& AOwner, test::TWatchedCycle& AFailing) {
                    return std::make_unique<TReaderThread>(AOwner, 3, AFailing);
                  },
                  "Reader#3 stopped: pass failed",
                  [](TThread& AThread, TTestOwner& AOwner, test::TWatchedCycle& AFailing) {
                    auto& failed = static_cast<TReaderThread&>(AThread);
                    EXPECT_EQ(AFailing.Passes(3).Get(), 0U);
                    Snapshot(failed);  // its section was given back too
                    test::TWatchedCycle watched;
                    TReaderThread healthy(AOwner, 1, watched);  // other readers go on
                    watched.Passes(1).AwaitCount(2);
                  }},
        TStopCase{"Writer",
                  [](TTestOwner& AOwner, test::TWatchedCycle& AFailing) {
                    auto writer = std::make_unique<TWriterThread>(AOwner, AFailing);
                    writer->WakeUp();
                    return writer;
                  },
                  "Writer stopped: pass failed",
                  [](TThread& AThread, TTestOwner&, test::TWatchedCycle& AFailing) {
                    auto& failed = static_cast<TWriterThread&>(AThread);
                    EXPECT_EQ(AFailing.Passes(test::kWriter).Get(), 0U);
                    failed.WakeUp();  // waking an ended writer is harmless
                  }}),
    [](const testing::TestParamInfo<TStopCase>& AInfo) { return AInfo.param.Name; });

}  // namespace
}  // namespace rwdemo
