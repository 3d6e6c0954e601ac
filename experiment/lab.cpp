#include "experiment/lab.h"

#include <algorithm>
#include <mutex>

#include "platform/random.h"
#include "platform/sleep.h"
#include "shared/shared_data.h"
#include "workers/reader_data.h"

namespace rwdemo {

namespace {

using namespace std::chrono_literals;

// How long an idle worker sleeps before it looks at the settings again.
constexpr std::chrono::milliseconds kIdlePoll{10};

// Holds the gate shared for one pass.
class TGatePass {
 public:
  explicit TGatePass(TMultiReadExclusiveWriteSynchronizer& AGate) : FGate(AGate) {
    FGate.BeginRead();
  }
  TGatePass(const TGatePass&) = delete;
  TGatePass& operator=(const TGatePass&) = delete;
  TGatePass(TGatePass&&) = delete;
  TGatePass& operator=(TGatePass&&) = delete;
  ~TGatePass() { FGate.EndRead(); }

 private:
  TMultiReadExclusiveWriteSynchronizer& FGate;
};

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
      FStamps(std::make_unique<std::array<std::atomic<std::uint32_t>, TSharedData::kCount>>()),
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
    FGate.BeginWrite();
    FLock.store(ASettings.Lock, std::memory_order_relaxed);
    FGate.EndWrite();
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

void TLab::Record(std::int32_t ALane, TTraceStep AStep, std::uint32_t AArg) noexcept {
  Lane(ALane).Ring.Push({Now(), AArg, static_cast<std::uint8_t>(ALane), AStep});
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

void TLab::ReaderPass(TSharedData& AStore, TReaderData& AData) {
  const std::int32_t lane = AData.FIndex;
  const auto hold = std::chrono::microseconds(FHoldMicroseconds.load(std::memory_order_relaxed));
  // Half the samples, the hold, the other half: a fill that comes during the
  // hold and is not kept out tears the pass.
  const auto pass = [&](const auto& AAccess) {
    LetIn(lane);
    TRandomDraws draws;
    TSamples samples;
    std::uint32_t first = 0;
    bool torn = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (i == samples.size() / 2) {
        SleepFor(hold);
      }
      const std::int32_t index = draws.Range(0, AAccess.GetCount());
      samples[i] = AAccess.GetValue(index);
      const std::uint32_t stamp =
          (*FStamps)[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
      first = i == 0 ? stamp : first;
      torn = torn || stamp != first;
    }
    {
      const TReaderSectionGuard section(AData);
      AData.FData = samples;
    }
    if (torn) {
      FTornPasses.fetch_add(1, std::memory_order_relaxed);
    }
    FReaderPasses.fetch_add(1, std::memory_order_relaxed);
    FReadersInside.fetch_sub(1, std::memory_order_relaxed);
    Record(lane, TTraceStep::Out, torn ? 1 : 0);
  };

  const TGatePass gate(FGate);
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
  const auto hold = std::chrono::microseconds(FHoldMicroseconds.load(std::memory_order_relaxed));
  const auto fill = [&](auto& AAccess) {
    ++FFillNumber;
    LetIn(kWriterLane);
    TRandomDraws draws;
    const std::int32_t count = AAccess.GetCount();
    for (std::int32_t i = 0; i < count; ++i) {
      if (i == count / 2) {
        SleepFor(hold);
      }
      AAccess.SetValue(i, static_cast<double>(draws.Range(kLowestValue, kValueLimit)));
      (*FStamps)[static_cast<std::size_t>(i)].store(FFillNumber, std::memory_order_relaxed);
    }
    FFills.fetch_add(1, std::memory_order_relaxed);
    FWriterInside.store(false, std::memory_order_relaxed);
    Record(kWriterLane, TTraceStep::Out, FFillNumber);
  };

  const TGatePass gate(FGate);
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
