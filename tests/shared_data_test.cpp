#include "shared/shared_data.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <thread>

#include "platform/thread_annotations.h"
#include "test_support.h"

namespace rwdemo {
namespace {

using test::PollUntil;
using test::TInspectableStore;

// One call under a token of its own, taken for that call alone.
double ReadOnce(TSharedData& AStore, std::int32_t AIndex) {
  TReadToken token;
  AStore.GetRead(token);
  return token.GetValue(AIndex);
}

void WriteOnce(TSharedData& AStore, std::int32_t AIndex, double AValue) {
  TWriteToken token;
  AStore.GetWrite(token);
  token.SetValue(AIndex, AValue);
}

TEST(SharedDataTest, NewStoreHoldsTenThousandZeros) {
  TSharedData store;
  TReadToken token;
  store.GetRead(token);
  ASSERT_EQ(token.GetCount(), 10000);
  for (std::int32_t i = 0; i < token.GetCount(); ++i) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(token.GetValue(i)), 0U) << "index " << i;
  }
}

TEST(SharedDataTest, BothTokenKindsCountTenThousand) {
  TSharedData store;
  {
    TReadToken token;
    store.GetRead(token);
    EXPECT_EQ(token.GetCount(), 10000);
  }
  TWriteToken token;
  store.GetWrite(token);
  EXPECT_EQ(token.GetCount(), 10000);
}

TEST(SharedDataTest, ValuesRoundTripBitForBit) {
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

struct TRefusedCall {
  const char* Name;
  std::function<void(TSharedData&)> Call;
  bool IsLogicError;  // otherwise std::out_of_range
};

void PrintTo(const TRefusedCall& ACall, std::ostream* AStream) { *AStream << ACall.Name; }

class SharedDataRefusalTest : public testing::TestWithParam<TRefusedCall> {};

TEST_P(SharedDataRefusalTest, RefusesAndChangesNothing) {
  TSharedData store;
  {
    TWriteToken token;
    store.GetWrite(token);
    for (std::int32_t i = 0; i < token.GetCount(); ++i) {
      token.SetValue(i, 7.0);
    }
  }
  if (GetParam().IsLogicError) {
    EXPECT_THROW(GetParam().Call(store), std::logic_error);
  } else {
    EXPECT_THROW(GetParam().Call(store), std::out_of_range);
  }
  // The refusal left the lock free and every value as it was.
  TWriteToken token;
  store.GetWrite(token);
  for (std::int32_t i = 0; i < token.GetCount(); ++i) {
    ASSERT_EQ(token.GetValue(i), 7.0) << "index " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    BadCalls, SharedDataRefusalTest,
    testing::Values(
        TRefusedCall{"ReadBelowRange", [](TSharedData& s) { (void)ReadOnce(s, -1); }, false},
        TRefusedCall{"ReadPastEnd", [](TSharedData& s) { (void)ReadOnce(s, 10000); }, false},
        TRefusedCall{"WriteBelowRange", [](TSharedData& s) { WriteOnce(s, -1, 1.0); }, false},
        TRefusedCall{"WritePastEnd", [](TSharedData& s) { WriteOnce(s, 10000, 1.0); }, false},
        // The next two are compile errors under Clang's analysis;
        // it is told to look away so the run-time check shows.
        TRefusedCall{"UseAfterReset",
                     [](TSharedData& s) RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
                       TReadToken token;
                       s.GetRead(token);
                       token.reset();
                       (void)token.GetValue(0);
                     },
                     true},
        TRefusedCall{"GetIntoAHandleThatHoldsOne",
                     [](TSharedData& s) RWDEMO_NO_THREAD_SAFETY_ANALYSIS {
                       TReadToken token;
                       s.GetRead(token);
                       s.GetRead(token);
                     },
                     true}),
    [](const testing::TestParamInfo<TRefusedCall>& AInfo) { return AInfo.param.Name; });

TEST(SharedDataTest, ResetGivesTheLockBackBeforeItReturns) {
  TSharedData store;
  TReadToken read;
  store.GetRead(read);
  EXPECT_TRUE(static_cast<bool>(read));
  read.reset();
  EXPECT_FALSE(static_cast<bool>(read));
  // Same thread: this would deadlock if the read access were still held.
  TWriteToken write;
  store.GetWrite(write);
  write.reset();
  TReadToken again;
  store.GetRead(again);
}

TEST(SharedDataTest, FailedPassGivesTheLockBack) {
  TSharedData store;
  auto failingPass = [&] {
    TWriteToken token;
    store.GetWrite(token);
    token.SetValue(0, 1.0);
    throw std::runtime_error("pass failed");
  };
  EXPECT_THROW(failingPass(), std::runtime_error);
  EXPECT_EQ(ReadOnce(store, 0), 1.0);
}

TEST(SharedDataTest, WriteTokenWaitsForReadTokensAndLaterReadersWaitForIt) {
  TInspectableStore store;
  TReadToken early;
  store.GetRead(early);
  std::atomic<bool> writerDone{false};
  std::thread writer([&] {
    TWriteToken token;
    store.GetWrite(token);
    for (std::int32_t i = 0; i < token.GetCount(); ++i) {
      token.SetValue(i, -1000.0);
    }
    writerDone = true;
  });
  PollUntil([&] { return store.Lock().IsWriterPending(); });

  double seen = 0.0;
  std::thread lateReader([&] {
    TReadToken token;
    store.GetRead(token);
    EXPECT_TRUE(writerDone.load());
    seen = token.GetValue(9999);
  });
  PollUntil([&] { return store.Lock().QueuedReaders() == 1; });
  EXPECT_FALSE(writerDone.load());
  EXPECT_EQ(early.GetValue(9999), 0.0);
  early.reset();

  writer.join();
  lateReader.join();
  EXPECT_EQ(seen, -1000.0);
}

}  // namespace
}  // namespace rwdemo
