/*
 * Drives TThread through a small probe whose body either records and returns or waits for a stop
 * request. The body notes what it saw in atomics, which the tests read after WaitFor has shown
 * that it ended.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <system_error>

#include "platform/event.h"
#include "platform/latch.h"
#include "tests/failing_thread_starts.h"

namespace rwdemo {
namespace {

// Records what its body saw; the constructor sets a field before starting.
class TProbeThread final : public TThread {
 public:
  enum class TBody { Record, WaitForStop };

  explicit TProbeThread(TBody ABody, bool AStopBeforeStart = false)
      : TThread("Probe"), FBody(ABody) {
    FField = 42;
    if (AStopBeforeStart) {
      Terminate();
    }
    // Comes last: a body running before the assignment above could record 0 instead of 42, and a
    // stop requested after the start might come too late to skip the body.
    Start(this);
  }
  TProbeThread(const TProbeThread&) = delete;
  TProbeThread& operator=(const TProbeThread&) = delete;
  TProbeThread(TProbeThread&&) = delete;
  TProbeThread& operator=(TProbeThread&&) = delete;
  ~TProbeThread() override {
    // Stop first, then wake: the other way round, the body could wake, find no stop request and
    // sleep again. The wait must finish here, while FWake and the other members still exist.
    Terminate();
    FWake.SetEvent();
    WaitFor();
  }

  void Wake() { FWake.SetEvent(); }

  TLatch FStarted{1};
  std::atomic<bool> FRan{false};
  std::atomic<int> FFieldSeen{0};
  std::atomic<TThreadID> FIdSeen{0};

 protected:
  void Execute() override {
    FRan = true;
    FFieldSeen = FField;
    FIdSeen = ThreadID();
    FStarted.CountDown();
    switch (FBody) {
      case TBody::Record:
        break;
      case TBody::WaitForStop:
        // A wake-up without a stop request goes back to waiting.
        while (!Terminated()) {
          FWake.WaitFor();
        }
        break;
    }
  }

 private:
  const TBody FBody;
  int FField = 0;
  TEvent FWake;
};

TEST(ThreadTest, BodySeesFieldsSetByTheConstructor) {
  TProbeThread thread(TProbeThread::TBody::Record);
  thread.WaitFor();
  EXPECT_TRUE(thread.FRan);
  EXPECT_EQ(thread.FFieldSeen, 42);
  EXPECT_EQ(thread.FIdSeen, thread.ThreadID());
  EXPECT_NE(thread.ThreadID(), GetCurrentThreadId());
}

TEST(ThreadTest, StopRequestedBeforeTheFirstRunSkipsTheBody) {
  TProbeThread thread(TProbeThread::TBody::Record, /*AStopBeforeStart=*/true);
  thread.WaitFor();
  EXPECT_FALSE(thread.FRan);
}

TEST(ThreadTest, TerminateOnlySetsTheStopRequest) {
  TProbeThread thread(TProbeThread::TBody::WaitForStop);
  // Without this wait, Terminate could land before the first run and the body would be skipped,
  // leaving FRan false.
  thread.FStarted.Wait();
  EXPECT_FALSE(thread.Terminated());
  thread.Terminate();
  EXPECT_TRUE(thread.Terminated());
  // The body is still waiting: Terminate interrupted nothing. Waking it lets
  // it see the stop request.
  thread.Wake();
  thread.WaitFor();
  EXPECT_TRUE(thread.FRan);
}

TEST(ThreadTest, ABodyThatReturnsLeavesNoStopReport) {
  TProbeThread thread(TProbeThread::TBody::Record);
  thread.WaitFor();
  EXPECT_TRUE(thread.FRan);
  EXPECT_EQ(thread.StopReport(), std::nullopt);
}

TEST(ThreadTest, FailedStartThrowsSystemError) {
  if (!test::ThreadStartsCanBeMadeToFail()) {
    GTEST_SKIP() << "this system cannot be made to refuse new threads";
  }
  {
    const test::TFailingThreadStarts failing;
    // The exception leaves the constructor, so ~TProbeThread does not run and nothing waits for a
    // thread that never started.
    EXPECT_THROW(TProbeThread{TProbeThread::TBody::Record}, std::system_error);
  }
  // Once the system can start threads again, so can the class.
  TProbeThread thread(TProbeThread::TBody::Record);
  thread.WaitFor();
  EXPECT_TRUE(thread.FRan);
}

}  // namespace
}  // namespace rwdemo
