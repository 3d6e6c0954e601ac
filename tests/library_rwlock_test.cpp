// The library's reader/writer lock, shared by threads from its first use on.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "platform/latch.h"
#include "platform/library_rwlock.h"

namespace rwdemo {
namespace {

// One round: a fresh lock whose first use two threads race for.
struct TRound {
  TLibraryRwLock Lock;
  TLatch Start{2};
  TLatch Inside{2};
  TLatch Left{2};
  TLatch MainHolds{1};
  TLatch Checked{1};
  bool WriterGotIn = false;
};

// Two readers come to a new lock at once, both go in and out; then, while
// one reader holds it, a writer must be kept out. A reader that was only
// told it got in (winpthreads' EINVAL at a raced first use) leaves an
// unmatched unlock behind, and the writer then gets in beside the reader.
TEST(LibraryRwLockTest, ReadersRacingItsFirstUseLeaveItExcludingAWriter) {
  constexpr std::size_t kRounds = 2000;
  std::vector<std::unique_ptr<TRound>> rounds;
  rounds.reserve(kRounds);
  for (std::size_t i = 0; i < kRounds; ++i) {
    rounds.push_back(std::make_unique<TRound>());
  }
  const auto raceIn = [](TRound& ARound) {
    ARound.Start.ArriveAndWait();
    ARound.Lock.lock_shared();
    ARound.Inside.ArriveAndWait();
    ARound.Lock.unlock_shared();
    ARound.Left.ArriveAndWait();
  };
  std::thread other([&] {
    for (const auto& round : rounds) {
      raceIn(*round);
      round->MainHolds.Wait();
      if (round->Lock.try_lock()) {
        round->WriterGotIn = true;
        round->Lock.unlock();
      }
      round->Checked.CountDown();
    }
  });
  std::size_t writerGotIn = 0;
  for (const auto& round : rounds) {
    raceIn(*round);
    round->Lock.lock_shared();
    round->MainHolds.CountDown();
    round->Checked.Wait();
    round->Lock.unlock_shared();
    writerGotIn += round->WriterGotIn ? 1 : 0;
  }
  other.join();
  EXPECT_EQ(writerGotIn, 0U) << "a writer got in beside a reader in " << writerGotIn << " of "
                             << kRounds << " new locks";
}

}  // namespace
}  // namespace rwdemo
