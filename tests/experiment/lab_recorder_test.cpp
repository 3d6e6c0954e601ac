// The recorder's figures come from the lab's counts: the same fills counted
// as fills and as the writers' waits, whenever the figures restarted, and
// every pass counted though the rings dropped its steps. The passes are the
// lab's own, called as its workers call them.
#include "experiment/lab_recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "shared/shared_data.h"
#include "tests/poll_until.h"
#include "workers/reader_data.h"

namespace rwdemo {
namespace {

using namespace std::chrono_literals;

TLabSettings OneWriter() {
  TLabSettings settings;
  settings.Writers = 1;
  settings.Hold = 0us;
  return settings;
}

// A fill whose writer asked before the figures restarted, and got in after:
// first one wait, still open, and no fill; then one wait and one fill.
TEST(LabRecorderTest, AFillAndItsWritersWaitAreCountedTogether) {
  TLab lab(OneWriter());
  TLabRecorder recorder(lab, TRetention::KeepFirst, 1024);
  TSharedData store;
  std::thread writer;
  {
    const TReadToken reading(store);
    writer = std::thread([&] { lab.WriterPass(0, store); });
    test::PollUntil([&] { return lab.OpenAskTime(kFirstWriterLane) >= 0; });
    recorder.Restart();
    const TLabFigures waiting = recorder.Figures();
    EXPECT_EQ(waiting.WriterWaits, 1U);
    EXPECT_EQ(waiting.WriterWaitsOpen, 1U);
    EXPECT_EQ(waiting.Fills, 0U);
    ASSERT_TRUE(waiting.WriterWait);
    EXPECT_EQ(waiting.WriterWait->P50Ms, waiting.WriterWait->MaxMs);
  }
  writer.join();
  recorder.Update();
  const TLabFigures filled = recorder.Figures();
  EXPECT_EQ(filled.WriterWaits, 1U);
  EXPECT_EQ(filled.WriterWaitsOpen, 0U);
  EXPECT_EQ(filled.Fills, 1U);
  ASSERT_TRUE(filled.WriterWait);
  EXPECT_GT(filled.WriterWait->MaxMs, 0);
}

// More reader passes than a lane's ring holds, and a few fills, never
// drained: the figures are the same before the timeline takes what was
// kept and after, each pass counted.
TEST(LabRecorderTest, DroppedStepsChangeNoFigure) {
  constexpr std::uint64_t kPasses = TLab::kRingCapacity;
  constexpr std::uint64_t kFills = 3;
  TLab lab(OneWriter());
  TLabRecorder recorder(lab, TRetention::KeepFirst, std::size_t{1} << 20U);
  TSharedData store;
  TReaderData reader(0);
  for (std::uint64_t fill = 0; fill < kFills; ++fill) {
    lab.WriterPass(0, store);
  }
  for (std::uint64_t pass = 0; pass < kPasses; ++pass) {
    lab.ReaderPass(store, reader);
  }
  const TLabFigures undrained = recorder.Figures();
  recorder.Update();
  const TLabFigures drained = recorder.Figures();
  for (const TLabFigures& figures : {undrained, drained}) {
    EXPECT_GT(figures.DroppedEvents, 0U);
    EXPECT_EQ(figures.Fills, kFills);
    EXPECT_EQ(figures.WriterWaits, kFills);
    EXPECT_EQ(figures.WriterWaitsOpen, 0U);
  }
  ASSERT_TRUE(undrained.WriterWait && drained.WriterWait);
  EXPECT_EQ(undrained.WriterWait->P99Ms, drained.WriterWait->P99Ms);
  EXPECT_EQ(undrained.WriterWait->MaxMs, drained.WriterWait->MaxMs);
  ASSERT_TRUE(undrained.ReaderWait && drained.ReaderWait);
  EXPECT_EQ(undrained.ReaderWait->P50Ms, drained.ReaderWait->P50Ms);
  EXPECT_EQ(undrained.ReaderWait->P99Ms, drained.ReaderWait->P99Ms);
  EXPECT_EQ(undrained.ReaderWait->MaxMs, drained.ReaderWait->MaxMs);
  EXPECT_EQ(lab.Totals().ReaderPasses, kPasses);
}

}  // namespace
}  // namespace rwdemo
