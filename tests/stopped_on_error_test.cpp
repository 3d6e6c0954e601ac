// A thread whose body ends by an error says so once on stderr and leaves
// nothing held: the same for the thread base and for both workers, so one
// table of cases.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/thread.h"
#include "shared/shared_data.h"
#include "tests/stderr_capture.h"
#include "tests/test_support.h"
#include "workers/reader_thread.h"
#include "workers/worker_seams.h"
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

// A worker's pass that fails with its token (and a reader's section) held.
TWorkerSeams FailingPass() {
  TWorkerSeams seams;
  seams.DuringPass = [](std::span<const double>) { throw std::runtime_error("pass failed"); };
  return seams;
}

struct TStopCase {
  const char* Name;
  // Starts a thread whose body ends by an error; workers use AOwner's store.
  std::function<std::unique_ptr<TThread>(TTestOwner& AOwner)> Start;
  // What it says once on stderr, after "rwdemo: ", and keeps for its owner.
  const char* Report;
  // What else the ended thread must have left as it should.
  std::function<void(TThread& AThread, TTestOwner& AOwner)> Then;
};

void PrintTo(const TStopCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class StoppedOnErrorTest : public testing::TestWithParam<TStopCase> {};

TEST_P(StoppedOnErrorTest, SaysWhyOnceAndLeavesNothingHeld) {
  TTestOwner owner;
  test::TStderrCapture stderrText;
  const std::unique_ptr<TThread> thread = GetParam().Start(owner);
  thread->WaitFor();  // the body ended by itself
  thread->WaitFor();  // waiting again returns at once
  EXPECT_EQ(stderrText.Text(), "rwdemo: " + std::string(GetParam().Report) + "\n");
  // The same report, kept for the owner to show elsewhere.
  EXPECT_EQ(thread->StopReport(), GetParam().Report);
  // The store's lock was given back: either token would wait for ever here.
  { const TWriteToken write(owner.Store()); }
  { const TReadToken read(owner.Store()); }
  GetParam().Then(*thread, owner);
  thread->Terminate();  // stopping an ended thread is harmless
  thread->WaitFor();
}

INSTANTIATE_TEST_SUITE_P(
    Threads, StoppedOnErrorTest,
    testing::Values(TStopCase{"ThreadBase",
                              [](TTestOwner&) { return std::make_unique<TFailingThread>(); },
                              "Probe stopped: body failed", [](TThread&, TTestOwner&) {}},
                    TStopCase{"Reader",
                              [](TTestOwner& AOwner) {
                                return std::make_unique<TReaderThread>(AOwner, 3, FailingPass());
                              },
                              "Reader #3 stopped: pass failed",
                              [](TThread& AThread, TTestOwner& AOwner) {
                                auto& failed = static_cast<TReaderThread&>(AThread);
                                EXPECT_EQ(failed.GetPasses().Get(), 0U);
                                Snapshot(failed);                  // its section was given back too
                                TReaderThread healthy(AOwner, 1);  // other readers go on
                                healthy.GetPasses().WaitFor(2);
                              }},
                    TStopCase{"Writer",
                              [](TTestOwner& AOwner) {
                                auto writer =
                                    std::make_unique<TWriterThread>(AOwner, FailingPass());
                                writer->WakeUp();
                                return writer;
                              },
                              "Writer stopped: pass failed",
                              [](TThread& AThread, TTestOwner&) {
                                auto& failed = static_cast<TWriterThread&>(AThread);
                                EXPECT_EQ(failed.GetPasses().Get(), 0U);
                                failed.WakeUp();  // waking an ended writer is harmless
                              }}),
    [](const testing::TestParamInfo<TStopCase>& AInfo) { return AInfo.param.Name; });

}  // namespace
}  // namespace rwdemo
