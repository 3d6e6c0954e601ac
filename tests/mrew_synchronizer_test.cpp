#include "platform/mrew_synchronizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/latch.h"
#include "test_support.h"

namespace rwdemo {
namespace {

using test::PollUntil;

// Records the order in which threads got their access.
class TOrderLog {
 public:
  void Add(const std::string& AEntry) {
    const std::lock_guard guard(FMutex);
    FEntries.push_back(AEntry);
  }
  std::vector<std::string> Entries() {
    const std::lock_guard guard(FMutex);
    return FEntries;
  }

 private:
  std::mutex FMutex;
  std::vector<std::string> FEntries;
};

TEST(MrewSynchronizerTest, TenReadersHoldReadAccessAtOnce) {
  TMultiReadExclusiveWriteSynchronizer lock;
  constexpr int kReaders = 10;
  // Every reader must reach the barrier while holding read access: if one
  // reader excluded another, the barrier would never complete.
  TLatch allInside(kReaders);
  std::vector<std::thread> readers;
  readers.reserve(kReaders);
  for (int i = 0; i < kReaders; ++i) {
    readers.emplace_back([&] {
      lock.BeginRead();
      allInside.ArriveAndWait();
      lock.EndRead();
    });
  }
  for (auto& reader : readers) {
    reader.join();
  }
  EXPECT_EQ(lock.ActiveReaders(), 0U);
}

TEST(MrewSynchronizerTest, WriterWaitsForReadersAndBarsLaterOnes) {
  TMultiReadExclusiveWriteSynchronizer lock;
  TOrderLog log;
  lock.BeginRead();  // a reader from before the writer asks

  std::thread writer([&] {
    lock.BeginWrite();
    log.Add("writer");
    lock.EndWrite();
  });
  PollUntil([&] { return lock.IsWriterPending(); });

  std::thread lateReader([&] {
    lock.BeginRead();
    log.Add("late reader");
    lock.EndRead();
  });
  // The late reader queues behind the waiting writer instead of joining us.
  PollUntil([&] { return lock.QueuedReaders() == 1; });
  EXPECT_EQ(lock.ActiveReaders(), 1U);
  EXPECT_TRUE(log.Entries().empty());

  log.Add("early reader leaves");
  lock.EndRead();
  writer.join();
  lateReader.join();
  EXPECT_EQ(log.Entries(),
            (std::vector<std::string>{"early reader leaves", "writer", "late reader"}));
}

TEST(MrewSynchronizerTest, ReadersQueuedBehindAWriterGetInBeforeTheNextWriter) {
  TMultiReadExclusiveWriteSynchronizer lock;
  TOrderLog log;
  constexpr std::uint32_t kQueued = 3;
  std::atomic<bool> releaseReaders{false};

  lock.BeginWrite();
  std::vector<std::thread> readers;
  for (std::uint32_t i = 0; i < kQueued; ++i) {
    readers.emplace_back([&] {
      lock.BeginRead();
      log.Add("reader");
      PollUntil([&] { return releaseReaders.load(); });
      lock.EndRead();
    });
  }
  PollUntil([&] { return lock.QueuedReaders() == kQueued; });
  lock.EndWrite();

  std::thread nextWriter([&] {
    lock.BeginWrite();
    log.Add("next writer");
    lock.EndWrite();
  });
  // The whole queued batch is inside before the next writer, even though that
  // writer asked before any of them left.
  PollUntil([&] { return lock.ActiveReaders() == kQueued && lock.IsWriterPending(); });
  releaseReaders = true;
  for (auto& reader : readers) {
    reader.join();
  }
  nextWriter.join();
  EXPECT_EQ(log.Entries(), (std::vector<std::string>{"reader", "reader", "reader", "next writer"}));
}

TEST(MrewSynchronizerTest, WritersExcludeEachOtherAndReaders) {
  TMultiReadExclusiveWriteSynchronizer lock;
  // Plain (non-atomic) data: ThreadSanitizer reports any access the lock fails
  // to order, and a torn pair shows up as unequal halves.
  long first = 0;
  long second = 0;
  std::atomic<bool> torn{false};
  constexpr int kRounds = 2000;
  auto write = [&] {
    for (int i = 0; i < kRounds; ++i) {
      lock.BeginWrite();
      ++first;
      ++second;
      lock.EndWrite();
    }
  };
  auto read = [&] {
    for (int i = 0; i < kRounds; ++i) {
      lock.BeginRead();
      if (first != second) {
        torn = true;
      }
      lock.EndRead();
    }
  };
  std::vector<std::thread> threads;
  threads.emplace_back(write);
  threads.emplace_back(write);
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back(read);
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_FALSE(torn);
  EXPECT_EQ(first, 2 * kRounds);
  EXPECT_EQ(second, 2 * kRounds);
}

}  // namespace
}  // namespace rwdemo
