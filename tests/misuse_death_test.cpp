// Each invariant check fires: a misuse of the lock, the store or a thread
// ends the program at once with a message that names it, instead of
// hanging, corrupting the lock's state or joining inside a half-destroyed
// object.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>

#include "platform/event.h"
#include "platform/latch.h"
#include "platform/mrew_synchronizer.h"
#include "platform/thread.h"
#include "platform/thread_annotations.h"
#include "shared/shared_data.h"
#include "workers/reader_data.h"

namespace rwdemo {
namespace {

// A thread whose destructor forgets to stop it: the body is still waiting,
// on an event that outlives the thread object.
class TUnstoppedThread final : public TThread {
 public:
  explicit TUnstoppedThread(TEvent& ANever) : TThread("Unstopped"), FNever(ANever) { Start(this); }
  TUnstoppedThread(const TUnstoppedThread&) = delete;
  TUnstoppedThread& operator=(const TUnstoppedThread&) = delete;
  TUnstoppedThread(TUnstoppedThread&&) = delete;
  TUnstoppedThread& operator=(TUnstoppedThread&&) = delete;
  ~TUnstoppedThread() override = default;

  TLatch Entered{1};

 protected:
  void Execute() override {
    Entered.CountDown();
    FNever.WaitFor();
  }

 private:
  TEvent& FNever;
};

// A second token, or a token asked for under a reader's section: each would
// hang (at once, or once a writer comes between), so a checked build stops
// the thread at the request. Each asks on one thread for what the first
// holds. Clang's analysis refuses the four on one store at compile time; it
// looks away here so that the run-time check shows.
void WriteTokenWhileHoldingARead() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  TSharedData store;
  const TReadToken read(store);
  const TWriteToken write(store);
}

void ReadTokenWhileHoldingARead() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  TSharedData store;
  const TReadToken first(store);
  const TReadToken second(store);
}

void ReadTokenWhileHoldingAWrite() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  TSharedData store;
  const TWriteToken write(store);
  const TReadToken read(store);
}

void WriteTokenWhileHoldingAWrite() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  TSharedData store;
  const TWriteToken first(store);
  const TWriteToken second(store);
}

// Two stores are no way round it: either token may wait behind a writer of
// its store that waits for the other.
void WriteTokenOnAnotherStoreWhileHoldingARead() {
  TSharedData one;
  TSharedData other;
  const TReadToken read(one);
  const TWriteToken write(other);
}

void ReadTokenWhileInAReadersSection() {
  TSharedData store;
  TReaderData data(3);
  const TReaderSectionGuard section(data);
  const TReadToken token(store);
}

void EnterASectionWhileInAnother() {
  TReaderData first(3);
  TReaderData second(4);
  const TReaderSectionGuard outer(first);
  const TReaderSectionGuard inner(second);
}

// Primitives whose atomics start from values the test sets, to build the lock
// in a state that only a fault could give it: a broken primitive, a stray
// write, an order wrongly weakened. The lock makes its two words in order,
// the state word first, then the drained flag.
struct TPresetSync {
  static inline thread_local std::array<std::uint32_t, 2> Start{};
  static inline thread_local std::size_t Made = 0;

  template <typename T>
  struct Atomic : std::atomic<T> {
    explicit Atomic(T /*AValue*/) : std::atomic<T>(Start.at(Made++)) {}
  };
  using Mutex = std::mutex;
};

using TPresetLock = TBasicMultiReadExclusiveWriteSynchronizer<TPresetSync>;

// The state word's fields, as the lock's header draws them.
constexpr std::uint32_t kWriter = 1U << 31U;
constexpr std::uint32_t kWaitingMask = 0x7fffU << 15U;
constexpr std::uint32_t kOneActive = 1U;

// A lock that starts with AState and the drained flag ADrained. It is never
// freed: the child process dies in its first call.
TPresetLock& LockInState(std::uint32_t AState, std::uint32_t ADrained) {
  TPresetSync::Start = {AState, ADrained};
  TPresetSync::Made = 0;
  return *std::make_unique<TPresetLock>().release();
}

void QueueOneReaderTooMany() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  LockInState(kWriter | kWaitingMask, 0).BeginRead();
}

void BeginWriteWhileAWriterIsIn() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  LockInState(kWriter, 0).BeginWrite();
}

// A drained signal left over from before lets the writer past a reader.
void BeginWriteOnAStaleDrainedSignal() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  LockInState(kOneActive, 1).BeginWrite();
}

void ReadTheStoreWithoutAToken() {
  const TMultiReadExclusiveWriteSynchronizer lock;
  lock.AssertReaderHeld();
}

void WriteTheStoreUnderReadAccess() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  TMultiReadExclusiveWriteSynchronizer lock;
  lock.BeginRead();
  lock.AssertWriterHeld();
}

void EndReadWithoutBeginRead() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  TMultiReadExclusiveWriteSynchronizer lock;
  lock.EndRead();
}

void CountALatchDownPastZero() {
  TLatch latch(1);
  latch.CountDown();
  latch.CountDown();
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

void DestroyTheStoreWhileATokenLives() RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
  auto store = std::make_unique<TSharedData>();
  TWriteToken token(*store);
  store.reset();
}

void DestroyARunningThread() {
  TEvent never;
  TUnstoppedThread thread(never);
  // Inside its body for sure: destroyed while it runs, not while it starts.
  thread.Entered.Wait();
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
    testing::Values(TMisuse{"WriteTokenWhileHoldingARead", WriteTokenWhileHoldingARead,
                            "taking a write token while this thread holds a read token", true},
                    TMisuse{"ReadTokenWhileHoldingARead", ReadTokenWhileHoldingARead,
                            "taking a read token while this thread holds a read token", true},
                    TMisuse{"ReadTokenWhileHoldingAWrite", ReadTokenWhileHoldingAWrite,
                            "taking a read token while this thread holds a write token", true},
                    TMisuse{"WriteTokenWhileHoldingAWrite", WriteTokenWhileHoldingAWrite,
                            "taking a write token while this thread holds a write token", true},
                    TMisuse{"WriteTokenOnAnotherStoreWhileHoldingARead",
                            WriteTokenOnAnotherStoreWhileHoldingARead,
                            "taking a write token while this thread holds a read token", true},
                    TMisuse{"ReadTokenWhileInAReadersSection", ReadTokenWhileInAReadersSection,
                            "taking a read token while this thread holds reader 3's section", true},
                    TMisuse{"EnterASectionWhileInAnother", EnterASectionWhileInAnother,
                            "taking reader 4's section while this thread holds reader 3's "
                            "section",
                            true},
                    TMisuse{"QueueOneReaderTooMany", QueueOneReaderTooMany,
                            "too many queued readers", true},
                    TMisuse{"BeginWriteWhileAWriterIsIn", BeginWriteWhileAWriterIsIn,
                            "two writers at once", true},
                    TMisuse{"BeginWriteOnAStaleDrainedSignal", BeginWriteOnAStaleDrainedSignal,
                            "write access given while readers are inside", true},
                    TMisuse{"ReadTheStoreWithoutAToken", ReadTheStoreWithoutAToken,
                            "store accessed without an access token", true},
                    TMisuse{"WriteTheStoreUnderReadAccess", WriteTheStoreUnderReadAccess,
                            "store written without a write token", true},
                    TMisuse{"EndReadWithoutBeginRead", EndReadWithoutBeginRead,
                            "EndRead without BeginRead", true},
                    TMisuse{"EndWriteWithoutWriteAccess", EndWriteWithoutWriteAccess,
                            "EndWrite without write access", true},
                    TMisuse{"LatchCountedDownPastZero", CountALatchDownPastZero,
                            "latch counted down past zero", true},
                    TMisuse{"LockDestroyedWhileHeld", DestroyTheLockWhileRead,
                            "lock destroyed while held or awaited", true},
                    TMisuse{"StoreDestroyedWhileATokenLives", DestroyTheStoreWhileATokenLives,
                            "lock destroyed while held or awaited", true},
                    TMisuse{"ThreadDestroyedWhileItsBodyRuns", DestroyARunningThread,
                            "destroyed before Stop\\(\\) or WaitFor\\(\\)", false}),
    [](const testing::TestParamInfo<TMisuse>& AInfo) { return AInfo.param.Name; });

}  // namespace
}  // namespace rwdemo
