#include "experiment/lab.h"

#include <algorithm>
#include <mutex>

#include "experiment/stamped_access.h"
#include "platform/mrew_guards.h"
#include "platform/sleep.h"
#include "shared/shared_data.h"
#include "shared/unlocked_access.h"
#include "workers/passes.h"
#include "workers/reader_data.h"

namespace rwdemo {

namespace {

using namespace std::chrono_literals;

// How long an idle worker sleeps before it looks at the settings again.
constexpr std::chrono::milliseconds kIdlePoll{10};

void RaiseTo(std::atomic<std::int64_t>& AMax, std::int64_t AValue) noexcept {
  std::int64_t seen = AMax.load(std::memory_order_relaxed);
  while (AValue > seen && !AMax.compare_exchange_weak(seen, AValue, std::memory_order_relaxed)) {
  }
}

}  // namespace

struct TLab::TLane {
  TRing Ring;
  std::atomic<std::int64_t> AskTime{-1};
};

TLab::TLab(const TLabSettings& ASettings)
    : FEpoch(std::chrono::steady_clock::now()),
      FLanes(std::make_unique<std::array<TLane, kLaneCount>>()),
      FStamps(std::make_unique<TFillStamps>()),
      FLock(ASettings.Lock),
      FReaders(ASettings.Readers),
      FPauseMicroseconds(ASettings.Pause.count()),
      FHoldMicroseconds(ASettings.Hold.count()),
      FFillEveryMilliseconds(ASettings.FillEvery ? ASettings.FillEvery->count() : 0) {}

TLab::~TLab() = default;

TLab::TLane& TLab::Lane(std::int32_t ALane) const noexcept {
  return (*FLanes)[static_cast<std::size_t>(ALane)];
}

void TLab::Apply(const TLabSettings& ASettings) {
  FReaders.store(std::clamp(ASettings.Readers, kMinReaders, kReaderCount),
                 std::memory_order_relaxed);
  FPauseMicroseconds.store(std::clamp(ASettings.Pause, 0us, kMaxPause).count(),
                           std::memory_order_relaxed);
  FHoldMicroseconds.store(std::clamp(ASettings.Hold, 0us, kMaxHold).count(),
                          std::memory_order_relaxed);
  FFillEveryMilliseconds.store(
      ASettings.FillEvery ? std::clamp(*ASettings.FillEvery, kMinFillEvery, kMaxFillEvery).count()
                          : 0,
      std::memory_order_relaxed);
  if (ASettings.Lock != FLock.load(std::memory_order_relaxed)) {
    const TWriteGuard gate(FGate);
    FLock.store(ASettings.Lock, std::memory_order_relaxed);
  }
}

TLabSettings TLab::Settings() const {
  TLabSettings settings;
  settings.Lock = FLock.load(std::memory_order_relaxed);
  settings.Readers = FReaders.load(std::memory_order_relaxed);
  settings.Pause = std::chrono::microseconds(FPauseMicroseconds.load(std::memory_order_relaxed));
  settings.Hold = std::chrono::microseconds(FHoldMicroseconds.load(std::memory_order_relaxed));
  const std::int64_t every = FFillEveryMilliseconds.load(std::memory_order_relaxed);
  settings.FillEvery = every == 0 ? std::nullopt : std::optional(std::chrono::milliseconds(every));
  return settings;
}

void TLab::Quiesce() noexcept { FQuiesced.store(true, std::memory_order_relaxed); }

std::int64_t TLab::Now() const noexcept {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                              FEpoch)
      .count();
}

void TLab::Drain(std::vector<TTraceEvent>& AEvents) {
  for (std::int32_t lane = 0; lane < kLaneCount; ++lane) {
    TRing& ring = Lane(lane).Ring;
    while (const auto event = ring.Pop()) {
      AEvents.push_back(*event);
    }
  }
}

TLabTotals TLab::Totals() const noexcept {
  TLabTotals totals;
  totals.ReaderPasses = FReaderPasses.load(std::memory_order_relaxed);
  totals.Fills = FFills.load(std::memory_order_relaxed);
  totals.TornPasses = FTornPasses.load(std::memory_order_relaxed);
  for (std::int32_t lane = 0; lane < kLaneCount; ++lane) {
    totals.DroppedEvents += Lane(lane).Ring.Dropped();
  }
  return totals;
}

TLockSnapshot TLab::Snapshot() const noexcept {
  return {FReadersInside.load(std::memory_order_relaxed),
          FReadersWaiting.load(std::memory_order_relaxed),
          FWriterWaiting.load(std::memory_order_relaxed),
          FWriterInside.load(std::memory_order_relaxed)};
}

std::int64_t TLab::OpenAskTime(std::int32_t ALane) const noexcept {
  return Lane(ALane).AskTime.load(std::memory_order_relaxed);
}

std::int64_t TLab::TakeLongestReaderWait() noexcept {
  return FLongestReaderWait.exchange(0, std::memory_order_relaxed);
}

void TLab::Record(std::int32_t ALane, TTraceStep AStep, std::uint32_t AFill, bool ATorn) noexcept {
  Lane(ALane).Ring.Push({Now(), AFill, static_cast<std::uint8_t>(ALane), AStep, ATorn});
}

void TLab::Asking(std::int32_t ALane) noexcept {
  const std::int64_t now = Now();
  Lane(ALane).AskTime.store(now, std::memory_order_relaxed);
  Lane(ALane).Ring.Push({now, 0, static_cast<std::uint8_t>(ALane), TTraceStep::Ask});
  if (ALane == kWriterLane) {
    FWriterWaiting.store(true, std::memory_order_relaxed);
  } else {
    FReadersWaiting.fetch_add(1, std::memory_order_relaxed);
  }
}

void TLab::LetIn(std::int32_t ALane) noexcept {
  const std::int64_t now = Now();
  TLane& lane = Lane(ALane);
  const std::int64_t asked = lane.AskTime.exchange(-1, std::memory_order_relaxed);
  lane.Ring.Push({now, ALane == kWriterLane ? FFillNumber : 0, static_cast<std::uint8_t>(ALane),
                  TTraceStep::In});
  if (ALane == kWriterLane) {
    FWriterWaiting.store(false, std::memory_order_relaxed);
    FWriterInside.store(true, std::memory_order_relaxed);
  } else {
    FReadersWaiting.fetch_sub(1, std::memory_order_relaxed);
    FReadersInside.fetch_add(1, std::memory_order_relaxed);
    RaiseTo(FLongestReaderWait, now - asked);
  }
}

bool TLab::ReaderIdle(std::int32_t AIndex) {
  if (FQuiesced.load(std::memory_order_relaxed) ||
      AIndex >= FReaders.load(std::memory_order_relaxed)) {
    Sleep(static_cast<std::int32_t>(kIdlePoll.count()));
    return false;
  }
  SleepFor(std::chrono::microseconds(FPauseMicroseconds.load(std::memory_order_relaxed)));
  return true;
}

std::chrono::microseconds TLab::Hold() const noexcept {
  return std::chrono::microseconds(FHoldMicroseconds.load(std::memory_order_relaxed));
}

void TLab::ReaderPass(TSharedData& AStore, TReaderData& AData) {
  const std::int32_t lane = AData.FIndex;
  // The samples are taken into a copy and handed to the buffer after the
  // pass, so that the window's copy never waits through a hold.
  const auto pass = [&](const auto& AAccess) {
    LetIn(lane);
    const TStampedAccess stamped(AAccess, *FStamps, Hold(), kSamplesPerPass / 2);
    TSamples samples;
    SamplePass(stamped, samples);
    {
      const TReaderSectionGuard section(AData);
      AData.FData = samples;
    }
    if (stamped.Torn()) {
      FTornPasses.fetch_add(1, std::memory_order_relaxed);
    }
    FReaderPasses.fetch_add(1, std::memory_order_relaxed);
    FReadersInside.fetch_sub(1, std::memory_order_relaxed);
    Record(lane, TTraceStep::Out, 0, stamped.Torn());
  };

  const TReadGuard gate(FGate);
  Asking(lane);
  switch (FLock.load(std::memory_order_relaxed)) {
    case TLockChoice::WriterFirst: {
      const TReadToken token(AStore);
      pass(token);
      break;
    }
    case TLockChoice::ReaderFirst: {
      const std::shared_lock lock(FReaderFirst);
      pass(TUnlockedAccess(AStore));
      break;
    }
    case TLockChoice::None:
      pass(TUnlockedAccess(AStore));
      break;
  }
}

bool TLab::WriterIdle(TEvent& AWakeUp) {
  const std::int64_t every = FFillEveryMilliseconds.load(std::memory_order_relaxed);
  if (every == 0 || FQuiesced.load(std::memory_order_relaxed)) {
    return AWakeUp.WaitFor(kIdlePoll);
  }
  const std::int64_t due = FLastFillStart + every * 1'000'000;
  const std::int64_t left = due - Now();
  if (left <= 0) {
    return true;
  }
  const auto wait = std::min<std::chrono::milliseconds>(
      std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(left)), kIdlePoll);
  return AWakeUp.WaitFor(wait) || Now() >= due;
}

void TLab::WriterPass(TSharedData& AStore) {
  const auto fill = [&](auto& AAccess) {
    ++FFillNumber;
    LetIn(kWriterLane);
    TStampedAccess stamped(AAccess, *FStamps, Hold(), AAccess.GetCount() / 2, FFillNumber);
    FillPass(stamped);
    FFills.fetch_add(1, std::memory_order_relaxed);
    FWriterInside.store(false, std::memory_order_relaxed);
    Record(kWriterLane, TTraceStep::Out, FFillNumber);
  };

  const TReadGuard gate(FGate);
  FLastFillStart = Now();
  Asking(kWriterLane);
  switch (FLock.load(std::memory_order_relaxed)) {
    case TLockChoice::WriterFirst: {
      TWriteToken token(AStore);
      fill(token);
      break;
    }
    case TLockChoice::ReaderFirst: {
      const std::unique_lock lock(FReaderFirst);
      TUnlockedAccess access(AStore);
      fill(access);
      break;
    }
    case TLockChoice::None: {
      TUnlockedAccess access(AStore);
      fill(access);
      break;
    }
  }
}

}  // namespace rwdemo
