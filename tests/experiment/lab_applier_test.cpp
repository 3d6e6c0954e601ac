// The lab's applier: a request returns at once while a change of lock waits
// for a pass inside to leave, the latest request is the one made, and a lock
// the system lacks is refused with its reason, changing nothing.
#include "experiment/lab_applier.h"

#include <gtest/gtest.h>

#include "experiment/lab.h"
#include "tests/held_writer_pass.h"
#include "tests/poll_until.h"

namespace rwdemo {
namespace {

TLabSettings WithLock(TLockChoice ALock, std::int32_t AReaders = kReaderCount) {
  TLabSettings settings;
  settings.Lock = ALock;
  settings.Readers = AReaders;
  return settings;
}

TEST(LabApplierTest, RequestsReturnWhileTheLockWaitsAndTheLatestIsMade) {
  TLab lab;
  TLabApplier applier(lab);
  test::THeldWriterPass held(lab);
  test::PollUntil([&] { return lab.OpenAskTime(kFirstWriterLane) >= 0; });

  // Each returns at once though no change of lock can be made yet: a
  // request that waited would hang the test here. The first one's count of
  // readers shows that the applier is in it, waiting for the pass.
  const std::uint64_t first = applier.Request(WithLock(TLockChoice::ReaderFirst, 2));
  test::PollUntil([&] { return lab.Settings().Readers == 2; });
  const std::uint64_t second = applier.Request(WithLock(TLockChoice::ReaderFirst, 3));
  const std::uint64_t last = applier.Request(WithLock(TLockChoice::None, 4));
  EXPECT_LT(first, second);
  EXPECT_LT(second, last);
  EXPECT_EQ(applier.Done().Request, 0U);
  EXPECT_EQ(lab.Settings(), WithLock(TLockChoice::WriterFirst, 2));

  held.Release();
  test::PollUntil([&] { return applier.Done().Request == last; });
  EXPECT_EQ(lab.Settings(), WithLock(TLockChoice::None, 4));
  EXPECT_EQ(applier.Done().Refused, "");
}

TEST(LabApplierTest, ALockTheSystemLacksIsRefusedWithItsReason) {
  if (LockUnavailable(TLockChoice::StrictWriterFirst).empty()) {
    GTEST_SKIP() << "this system has every lock";
  }
  TLab lab;
  TLabApplier applier(lab);
  TLabSettings settings = WithLock(TLockChoice::StrictWriterFirst);
  settings.Readers = 3;
  const std::uint64_t request = applier.Request(settings);
  test::PollUntil([&] { return applier.Done().Request == request; });
  EXPECT_NE(applier.Done().Refused.find("strict-writer-first"), std::string::npos)
      << applier.Done().Refused;
  EXPECT_EQ(lab.Settings(), TLabSettings{});
}

}  // namespace
}  // namespace rwdemo
