// Each invariant check fires: a misuse of the lock, the store or a thread
// ends the program at once with a message that names it, instead of
// corrupting the lock's state or joining inside a half-destroyed object.
#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <memory>
#include <ostream>

#include "platform/event.h"
#include "platform/mrew_synchronizer.h"
#include "platform/thread.h"
#include "platform/thread_annotations.h"
#include "shared/shared_data.h"

namespace rwdemo {
namespace {

// A thread whose destructor forgets to stop it: the body is still waiting,
// on an event that outlives the thread object.
class TUnstoppedThread : public TThread {
 public:
  explicit TUnstoppedThread(TEvent& ANever) : FNever(ANever) { Start(); }
  TUnstoppedThread(const TUnstoppedThread&) = delete;
  TUnstoppedThread& operator=(const TUnstoppedThread&) = delete;
  TUnstoppedThread(TUnstoppedThread&&) = delete;
  TUnstoppedThread& operator=(TUnstoppedThread&&) = delete;
  ~TUnstoppedThread() override = default;

  std::latch Entered{1};

 protected:
  void Execute() override {
    Entered.count_down();
    FNever.WaitFor();
  }

 private:
  TEvent& FNever;
};

void EndReadWithoutBeginRead() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  TMultiReadExclusiveWriteSynchronizer lock;
  lock.EndRead();
}

void EndWriteWithoutWriteAccess() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  TMultiReadExclusiveWriteSynchronizer lock;
  lock.BeginRead();
  lock.EndWrite();
}

void DestroyTheLockWhileRead() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  auto lock = std::make_unique<TMultiReadExclusiveWriteSynchronizer>();
  lock->BeginRead();
  lock.reset();
}

void DestroyTheStoreWhileATokenLives() {
  auto store = std::make_unique<TSharedData>();
  TWriteToken token;
  store->GetWrite(token);
  store.reset();
}

void DestroyARunningThread() {
  TEvent never;
  TUnstoppedThread thread(never);
  // Inside its body for sure: destroyed while it runs, not while it starts.
  thread.Entered.wait();
}

struct TMisuse {
  const char* Name;
  std::function<void()> Commit;
  const char* Message;
  bool CheckedByAssert;  // compiled out where NDEBUG is defined
};

void PrintTo(const TMisuse& AMisuse, std::ostream* AOut) { *AOut << AMisuse.Name; }

class MisuseDeathTest : public testing::TestWithParam<TMisuse> {};

TEST_P(MisuseDeathTest, DiesWithItsMessage) {
#ifdef NDEBUG
  if (GetParam().CheckedByAssert) {
    GTEST_SKIP() << "asserts are compiled out in this build";
  }
#endif
  // The child re-runs the test binary: safe with the threads some cases start.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(GetParam().Commit(), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Misuses, MisuseDeathTest,
    testing::Values(TMisuse{"EndReadWithoutBeginRead", EndReadWithoutBeginRead,
                            "EndRead without BeginRead", true},
                    TMisuse{"EndWriteWithoutWriteAccess", EndWriteWithoutWriteAccess,
                            "EndWrite without write access", true},
                    TMisuse{"LockDestroyedWhileHeld", DestroyTheLockWhileRead,
                            "lock destroyed while held or awaited", true},
                    TMisuse{"StoreDestroyedWhileATokenLives", DestroyTheStoreWhileATokenLives,
                            "lock destroyed while held or awaited", true},
                    TMisuse{"ThreadDestroyedWhileItsBodyRuns", DestroyARunningThread,
                            "destroyed before Stop\\(\\) or WaitFor\\(\\)", false}),
    [](const testing::TestParamInfo<TMisuse>& AInfo) { return AInfo.param.Name; });

}  // namespace
}  // namespace rwdemo
