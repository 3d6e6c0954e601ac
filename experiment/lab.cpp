/*
 * Runs reader and writer passes on one store under a lock that can be switched while they run, and
 * records each step. An idle call paces a worker and tells it whether to make a pass; the pass
 * then enters the gate shared, notes its ask, takes the chosen lock and works through a stamped
 * access. Apply takes the gate exclusively to switch locks, so no pass is under way at that
 * moment. Settings and counters are relaxed atomics, while events travel through one ring per lane
 * until Drain collects them.
 */
#include "experiment/lab.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>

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

// Both callers rely on this throw to keep the strict lock from being chosen where its pointer is
// null, since the passes dereference it unchecked.
void RefuseUnavailable(TLockChoice ALock) {
  if (const std::string_view why = LockUnavailable(ALock); !why.empty()) {
    throw std::invalid_argument(std::string(LockName(ALock)) + ": " + std::string(why));
  }
}

}  // namespace

// One worker's channel to the consumer. AskTime is -1 except between an ask and its entry, and the
// plain fields need no atomics because only the lane's own worker touches them.
struct TLab::TLane {
  TRing Ring;
  std::atomic<std::int64_t> AskTime{-1};
  // The lane's worker's own.
  bool Off = false;
  // Whether the worker's latest push was refused: the worker writes it,
  // the consumer reads it.
  std::atomic<bool> Lost{false};
  // A writer's: when its last fill began (-1: none yet).
  std::int64_t LastFillStart = -1;
};

// Values are stored as given here; clamping happens in Apply. The strict lock is built wherever
// the system has it, even when another is chosen, so that a later Apply can switch to it. A fill
// interval of none is stored as 0.
TLab::TLab(const TLabSettings& ASettings)
    : FEpoch(std::chrono::steady_clock::now()),
      FLanes(std::make_unique<std::array<TLane, kLaneCount>>()),
      FStamps(std::make_unique<TFillStamps>()),
      FLock(ASettings.Lock),
      FStrictWriterFirst(StrictWriterFirstRwLockAvailable()
                             ? std::make_unique<TStrictWriterFirstRwLock>()
                             : nullptr),
      FReaders(ASettings.Readers),
      FWriters(ASettings.Writers),
      FPauseMicroseconds(ASettings.Pause.count()),
      FHoldMicroseconds(ASettings.Hold.count()),
      FFillEveryMilliseconds(ASettings.FillEvery ? ASettings.FillEvery->count() : 0) {
  RefuseUnavailable(ASettings.Lock);
}

// Defined here because destroying the lanes needs the complete TLane.
TLab::~TLab() = default;

TLab::TLane& TLab::Lane(std::int32_t ALane) const noexcept {
  return (*FLanes)[static_cast<std::size_t>(ALane)];
}

void TLab::Apply(const TLabSettings& ASettings) {
  // Checked before the first store, so a refused change leaves the old settings whole.
  RefuseUnavailable(ASettings.Lock);
  FReaders.store(std::clamp(ASettings.Readers, kMinReaders, kReaderCount),
                 std::memory_order_relaxed);
  FWriters.store(std::clamp(ASettings.Writers, kMinWriters, kMaxWriters),
                 std::memory_order_relaxed);
  FPauseMicroseconds.store(std::clamp(ASettings.Pause, 0us, kMaxPause).count(),
                           std::memory_order_relaxed);
  FHoldMicroseconds.store(std::clamp(ASettings.Hold, 0us, kMaxHold).count(),
                          std::memory_order_relaxed);
  FFillEveryMilliseconds.store(
      ASettings.FillEvery ? std::clamp(*ASettings.FillEvery, kMinFillEvery, kMaxFillEvery).count()
                          : 0,
      std::memory_order_relaxed);
  // The gate is taken only for a change of lock; new pauses, holds and counts take effect without
  // waiting for passes to end.
  if (ASettings.Lock != FLock.load(std::memory_order_relaxed)) {
    const TWriteGuard gate(FGate);
    FLock.store(ASettings.Lock, std::memory_order_relaxed);
    // Counted while the gate is still held, so a worker kept outside finds a different count once
    // it gets through.
    FLockChanges.fetch_add(1, std::memory_order_relaxed);
  }
}

TLabSettings TLab::Settings() const {
  TLabSettings settings;
  settings.Lock = FLock.load(std::memory_order_relaxed);
  settings.Readers = FReaders.load(std::memory_order_relaxed);
  settings.Writers = FWriters.load(std::memory_order_relaxed);
  settings.Pause = std::chrono::microseconds(FPauseMicroseconds.load(std::memory_order_relaxed));
  settings.Hold = std::chrono::microseconds(FHoldMicroseconds.load(std::memory_order_relaxed));
  const std::int64_t every = FFillEveryMilliseconds.load(std::memory_order_relaxed);
  settings.FillEvery = every == 0 ? std::nullopt : std::optional(std::chrono::milliseconds(every));
  return settings;
}

// Only sets a flag: passes under way finish, readers start no more, and writers lose their timed
// fills but still answer a wake-up.
void TLab::Quiesce() noexcept { FQuiesced.store(true, std::memory_order_relaxed); }

// Nanoseconds since construction on a steady clock, hence never negative, which leaves -1 free to
// mean "none".
std::int64_t TLab::Now() const noexcept {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                              FEpoch)
      .count();
}

// Events are appended lane by lane, so the result is not in time order across lanes.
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

bool TLab::Dropping(std::int32_t ALane) const noexcept {
  return Lane(ALane).Lost.load(std::memory_order_relaxed);
}

TLockSnapshot TLab::Snapshot() const noexcept { return FCounts.Snapshot(); }

std::int64_t TLab::OpenAskTime(std::int32_t ALane) const noexcept {
  return Lane(ALane).AskTime.load(std::memory_order_relaxed);
}

void TLab::Record(std::int32_t ALane, TTraceEvent AEvent) noexcept {
  TLane& lane = Lane(ALane);
  AEvent.Lane = static_cast<std::uint8_t>(ALane);
  // Each event tells whether the push before it was refused. If A is accepted, B refused and C
  // accepted, C carries the mark and the next event does not.
  AEvent.LostBefore = lane.Lost.load(std::memory_order_relaxed);
  lane.Lost.store(!lane.Ring.Push(AEvent), std::memory_order_relaxed);
}

void TLab::Record(std::int32_t ALane, TTraceStep AStep, std::uint32_t AFill, bool ATorn) noexcept {
  Record(ALane, TTraceEvent{.Time = Now(), .Fill = AFill, .Step = AStep, .Torn = ATorn});
}

void TLab::GoIdle(std::int32_t ALane) noexcept {
  // Off is recorded once per idle spell, not at every poll; Asking clears the flag.
  if (TLane& lane = Lane(ALane); !lane.Off) {
    lane.Off = true;
    Record(ALane, TTraceStep::Off);
  }
}

// Must be taken before the gate: the pair holds the arrival time and the lock count against which
// Asking detects a switch.
TLab::TAtGate TLab::AtGate() const noexcept {
  return {Now(), FLockChanges.load(std::memory_order_relaxed)};
}

void TLab::Asking(std::int32_t ALane, const TAtGate& AAtGate) noexcept {
  // The gate's hand-over orders the count's change before this load.
  if (FLockChanges.load(std::memory_order_relaxed) != AAtGate.LockChanges) {
    // Recorded late but stamped with the arrival time, so the time spent at the gate shows as
    // held.
    Record(ALane, TTraceEvent{.Time = AAtGate.Time, .Step = TTraceStep::Held});
  }
  // Read after the gate, so a lock switch does not count as lock wait: arriving at 100, passing
  // the gate at 900 and entering at 950 gives a wait of 50.
  const std::int64_t now = Now();
  TLane& lane = Lane(ALane);
  lane.Off = false;
  lane.AskTime.store(now, std::memory_order_relaxed);
  Record(ALane, TTraceEvent{.Time = now, .Step = TTraceStep::Ask});
  FCounts.Ask(IsWriterLane(ALane));
}

// Call with the lock held and after Asking on the same lane: the exchange closes the open ask and
// yields the start of the wait.
void TLab::LetIn(std::int32_t ALane, std::uint32_t AFill) noexcept {
  const std::int64_t now = Now();
  TLane& lane = Lane(ALane);
  const std::int64_t asked = lane.AskTime.exchange(-1, std::memory_order_relaxed);
  Record(ALane, TTraceEvent{.Time = now, .Fill = AFill, .Step = TTraceStep::In});
  // The fill and its writer's wait are counted together, so that the
  // figures count the same fills in both.
  FCounts.LetIn(IsWriterLane(ALane));
  if (IsWriterLane(ALane)) {
    FFills.fetch_add(1, std::memory_order_relaxed);
    FWriterWaits.Add(now - asked);
  } else {
    FReaderWaits.Add(now - asked);
  }
}

// False means no pass this time. A switched-off reader sleeps in short polls, so it notices when
// the settings bring it back.
bool TLab::ReaderIdle(std::int32_t AIndex) {
  if (FQuiesced.load(std::memory_order_relaxed) ||
      AIndex >= FReaders.load(std::memory_order_relaxed)) {
    GoIdle(AIndex);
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
    // Leave and Out come while the lock is still held, since its guard outlives this call. A
    // writer kept out by this reader is therefore let in only after them.
    FCounts.Leave(false);
    Record(lane, TTraceStep::Out, 0, stamped.Torn());
  };

  const TAtGate atGate = AtGate();
  // Held to the end of the pass and released after the lock, so the lock loaded below stays the
  // chosen one throughout.
  const TReadGuard gate(FGate);
  Asking(lane, atGate);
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
    case TLockChoice::StrictWriterFirst: {
      const std::shared_lock lock(*FStrictWriterFirst);
      pass(TUnlockedAccess(AStore));
      break;
    }
    // With only the shared gate held, readers and writers overlap here, and torn passes can occur.
    case TLockChoice::None:
      pass(TUnlockedAccess(AStore));
      break;
  }
}

std::int64_t TLab::NextFillDue(std::int32_t AIndex, std::int64_t AEveryNs) const noexcept {
  // Each writer keeps to a grid of its own, the writers' grids staggered
  // evenly across one interval: the first point after its last fill began.
  const std::int64_t writers = std::max(FWriters.load(std::memory_order_relaxed), 1);
  const std::int64_t offset = AEveryNs * AIndex / writers;
  const std::int64_t last = std::max<std::int64_t>(Lane(WriterLane(AIndex)).LastFillStart, 0);
  // With two writers and an interval of 100 ms, writer 1 has offset 50: before any fill it is due
  // at 50, after one begun at 60 at 150, and after one begun at 260 at 350. Missed points are
  // skipped, not made up.
  const std::int64_t periods = last < offset ? 0 : (last - offset) / AEveryNs + 1;
  return offset + periods * AEveryNs;
}

bool TLab::WriterIdle(std::int32_t AIndex, TEvent& AWakeUp) {
  const std::int32_t lane = WriterLane(AIndex);
  if (AIndex >= FWriters.load(std::memory_order_relaxed)) {
    // Switched off: a wake-up ("Randomize", or the stop) makes no fill.
    GoIdle(lane);
    (void)AWakeUp.WaitFor(kIdlePoll);
    return false;
  }
  const std::int64_t every = FFillEveryMilliseconds.load(std::memory_order_relaxed);
  // Without timed fills, only a wake-up makes the writer fill.
  if (every == 0 || FQuiesced.load(std::memory_order_relaxed)) {
    return AWakeUp.WaitFor(kIdlePoll);
  }
  const std::int64_t due = NextFillDue(AIndex, every * 1'000'000);
  const std::int64_t left = due - Now();
  if (left <= 0) {
    return true;
  }
  // Rounded up so the wait does not end just short of the due time, and capped so new settings are
  // noticed: 3.2 ms left waits 4 ms, 250 ms left waits 10 ms and then asks again.
  const auto wait = std::min<std::chrono::milliseconds>(
      std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(left)), kIdlePoll);
  return AWakeUp.WaitFor(wait) || Now() >= due;
}

void TLab::WriterPass(std::int32_t AIndex, TSharedData& AStore) {
  const std::int32_t lane = WriterLane(AIndex);
  const auto fill = [&](auto& AAccess) {
    // Taken after entry, so under an excluding lock the numbers follow the order of the fills.
    // They start at 1; reader events carry 0.
    const std::uint32_t number = FFillNumber.fetch_add(1, std::memory_order_relaxed) + 1;
    LetIn(lane, number);
    TStampedAccess stamped(AAccess, *FStamps, Hold(), AAccess.GetCount() / 2, number);
    FillPass(stamped);
    FCounts.Leave(true);
    Record(lane, TTraceStep::Out, number);
  };

  const TAtGate atGate = AtGate();
  const TReadGuard gate(FGate);
  // Set before the wait for the lock, so the schedule runs from the ask. With a 100 ms interval
  // and offset 0, a fill asked for at 100 and let in at 350 leaves the next due at 200, already
  // past, and it follows at once.
  Lane(lane).LastFillStart = Now();
  Asking(lane, atGate);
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
    case TLockChoice::StrictWriterFirst: {
      const std::unique_lock lock(*FStrictWriterFirst);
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
