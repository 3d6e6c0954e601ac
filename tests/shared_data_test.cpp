/*
 * Checks the shared store through its read and write tokens: first contents, exact round trips,
 * refused indices, and when the lock is taken and given back. ReadOnce and WriteOnce hold a token
 * for a single call, so one thread can alternate them without meeting its own lock. The tests of
 * the lock itself watch its state through TSharedDataTestPeer, which lets them wait until a thread
 * has really queued before taking the next step.
 */
#include "shared/shared_data.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/mrew_synchronizer.h"
#include "test_support.h"

namespace rwdemo {
namespace {

using test::PollUntil;

// One call under a token of its own, taken for that call alone.
double ReadOnce(TSharedData& AStore, std::int32_t AIndex) {
  TReadToken token(AStore);
  return token.GetValue(AIndex);
}

void WriteOnce(TSharedData& AStore, std::int32_t AIndex, double AValue) {
  TWriteToken token(AStore);
  token.SetValue(AIndex, AValue);
}

TEST(SharedDataTest, NewStoreHoldsTenThousandZeros) {
  TSharedData store;
  TReadToken token(store);
  ASSERT_EQ(token.GetCount(), 10000);
  for (std::int32_t i = 0; i < token.GetCount(); ++i) {
    // Comparing bits also rejects -0.0, which equals 0.0 under == but has its sign bit set.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(token.GetValue(i)), 0U) << "index " << i;
  }
}

TEST(SharedDataTest, BothTokenKindsCountTenThousand) {
  TSharedData store;
  {
    TReadToken token(store);
    EXPECT_EQ(token.GetCount(), 10000);
  }
  TWriteToken token(store);
  EXPECT_EQ(token.GetCount(), 10000);
}

TEST(SharedDataTest, ValuesRoundTripBitForBit) {
  // For some of these == is no proof: NaN differs from itself, and -0.0 equals 0.0. The round trip
  // is therefore compared as 64-bit patterns.
  const std::array values = {-1000.0,
                             999.0,
                             -17.0,
                             0.1,
                             -0.0,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
  const std::array<std::int32_t, 5> indices = {0, 1, 4999, 9998, 9999};
  TSharedData store;
  for (const std::int32_t index : indices) {
    for (const double value : values) {
      SCOPED_TRACE(testing::Message() << "index " << index << " value " << value);
      WriteOnce(store, index, value);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(ReadOnce(store, index)),
                std::bit_cast<std::uint64_t>(value));
    }
  }
}

// One bad call for the parameterised test below. Name becomes part of the test's name, so it must
// be unique in the list and made of letters, digits or underscores.
struct TRefusedCall {
  const char* Name;
  std::function<void(TSharedData&)> Call;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; otherwise it
// would fall back to dumping the object's bytes.
void PrintTo(const TRefusedCall& ACall, std::ostream* AStream) { *AStream << ACall.Name; }

class SharedDataRefusalTest : public testing::TestWithParam<TRefusedCall> {};

TEST_P(SharedDataRefusalTest, RefusesAndChangesNothing) {
  TSharedData store;
  {
    TWriteToken token(store);
    for (std::int32_t i = 0; i < token.GetCount(); ++i) {
      token.SetValue(i, 7.0);
    }
  }
  EXPECT_THROW(GetParam().Call(store), std::out_of_range);
  // The refusal left the lock free and every value as it was.
  TWriteToken token(store);
  for (std::int32_t i = 0; i < token.GetCount(); ++i) {
    ASSERT_EQ(token.GetValue(i), 7.0) << "index " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    BadCalls, SharedDataRefusalTest,
    testing::Values(TRefusedCall{"ReadBelowRange", [](TSharedData& s) { (void)ReadOnce(s, -1); }},
                    TRefusedCall{"ReadPastEnd", [](TSharedData& s) { (void)ReadOnce(s, 10000); }},
                    TRefusedCall{"ReadThroughWriteTokenPastEnd",
                                 [](TSharedData& s) {
                                   const TWriteToken token(s);
                                   (void)token.GetValue(10000);
                                 }},
                    TRefusedCall{"WriteBelowRange", [](TSharedData& s) { WriteOnce(s, -1, 1.0); }},
                    TRefusedCall{"WritePastEnd", [](TSharedData& s) { WriteOnce(s, 10000, 1.0); }}),
    [](const testing::TestParamInfo<TRefusedCall>& AInfo) { return AInfo.param.Name; });

TEST(SharedDataTest, ScopeEndGivesTheLockBack) {
  TSharedData store;
  const TMultiReadExclusiveWriteSynchronizer& lock = TSharedDataTestPeer::Lock(store);
  {
    const TReadToken read(store);
    EXPECT_EQ(lock.ActiveReaders(), 1U);
  }
  EXPECT_EQ(lock.ActiveReaders(), 0U);
  {
    const TWriteToken write(store);
    // The pending flag covers a writer that is already inside, not only one that waits.
    EXPECT_TRUE(lock.IsWriterPending());
  }
  EXPECT_FALSE(lock.IsWriterPending());
  // Same thread: this would stop or hang if either access were still held.
  const TReadToken again(store);
}

TEST(SharedDataTest, FailedPassGivesTheLockBack) {
  TSharedData store;
  auto failingPass = [&] {
    TWriteToken token(store);
    token.SetValue(0, 1.0);
    throw std::runtime_error("pass failed");
  };
  EXPECT_THROW(failingPass(), std::runtime_error);
  // A failed pass is not rolled back: the 1.0 set before the throw stays. Reading it also shows
  // that unwinding destroyed the token, since the read needs the lock.
  EXPECT_EQ(ReadOnce(store, 0), 1.0);
}

TEST(SharedDataTest, WriteTokenWaitsForReadTokensAndLaterReadersWaitForIt) {
  TSharedData store;
  const TMultiReadExclusiveWriteSynchronizer& lock = TSharedDataTestPeer::Lock(store);
  // Optional, so that reset() can end this read at a chosen point instead of at the end of the
  // scope.
  std::optional<TReadToken> early;
  early.emplace(store);
  std::atomic<bool> writerDone{false};
  std::thread writer([&] {
    TWriteToken token(store);
    for (std::int32_t i = 0; i < token.GetCount(); ++i) {
      token.SetValue(i, -1000.0);
    }
    // Set while the token is still held, so a reader let in after this writer must find it true.
    writerDone = true;
  });
  // The late reader may start only once the writer is pending; earlier, it could join the first
  // reader and see 0.0.
  PollUntil([&] { return lock.IsWriterPending(); });

  double seen = 0.0;
  std::thread lateReader([&] {
    TReadToken token(store);
    EXPECT_TRUE(writerDone.load());
    seen = token.GetValue(9999);
  });
  // The lock is still held by a reader only, yet the new reader queues, because a writer waits
  // ahead of it.
  PollUntil([&] { return lock.QueuedReaders() == 1; });
  EXPECT_FALSE(writerDone.load());
  EXPECT_EQ(early->GetValue(9999), 0.0);
  // Ending the early read starts the chain: the writer gets in, stamps -1000.0 and leaves, and
  // then the queued reader reads.
  early.reset();

  writer.join();
  lateReader.join();
  // A plain double is enough for seen, because join orders the thread's write before this read.
  EXPECT_EQ(seen, -1000.0);
}

}  // namespace
}  // namespace rwdemo
