// The load and the lock of a lab run: what the lab window's controls and the
// experiment's options set.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "workers/worker_constants.h"

namespace rwdemo {

// The lock the passes take.
enum class TLockChoice : std::uint8_t {
  // The program's own lock, through the store's tokens.
  WriterFirst,
  // The system library's std::shared_mutex (platform/library_rwlock.h): on
  // Linux it lets readers in while any reader is inside, so a steady stream
  // of readers keeps a writer out.
  ReaderFirst,
  // None at all: a fill may land in the middle of a reader's pass.
  None,
  // The system library's rwlock set to prefer writers
  // (platform/library_rwlock.h): no reader gets in while any writer waits,
  // so a steady stream of writers keeps the readers out. Linux only.
  StrictWriterFirst,
};

inline constexpr std::array<TLockChoice, 4> kLockChoices{
    TLockChoice::WriterFirst, TLockChoice::ReaderFirst, TLockChoice::StrictWriterFirst,
    TLockChoice::None};

// "writer-first", "reader-first", "strict-writer-first", "none": the names
// the command line takes.
[[nodiscard]] std::string_view LockName(TLockChoice AChoice) noexcept;
[[nodiscard]] std::optional<TLockChoice> LockFromName(std::string_view AName) noexcept;
// Why AChoice cannot run on this system, or empty when it can.
[[nodiscard]] std::string_view LockUnavailable(TLockChoice AChoice) noexcept;

struct TLabSettings {
  TLockChoice Lock = TLockChoice::WriterFirst;
  // Readers 0 to Readers - 1 make passes; the others stay idle.
  std::int32_t Readers = kReaderCount;
  // Writers 0 to Writers - 1 fill; the others stay idle.
  std::int32_t Writers = 1;
  // Each reader's pause before a pass.
  std::chrono::microseconds Pause = kReaderPause;
  // Spent in the middle of every pass, reader's and writer's, with the lock
  // held: half the work, the hold, the other half.
  std::chrono::microseconds Hold{0};
  // Each writer fills this often, the writers staggered across it, and at
  // every wake-up ("Randomize"); with none, only when woken.
  std::optional<std::chrono::milliseconds> FillEvery = std::chrono::milliseconds(100);

  friend bool operator==(const TLabSettings&, const TLabSettings&) = default;
};

// The limits the lab window's controls and the experiment's options keep to.
inline constexpr std::int32_t kMinReaders = 1;
inline constexpr std::int32_t kMinWriters = 1;
inline constexpr std::chrono::microseconds kMaxPause = std::chrono::seconds(1);
inline constexpr std::chrono::microseconds kMaxHold = std::chrono::milliseconds(50);
inline constexpr std::chrono::milliseconds kMinFillEvery{1};
inline constexpr std::chrono::milliseconds kMaxFillEvery{10000};

// The range of each setting, from the least to the most a mode allows: its
// controls and its command-line options are both made from one of these, so
// that they cannot drift apart. Pause and hold start at 0.
struct TLabLimits {
  std::int32_t MinReaders = 0;
  std::int32_t MaxReaders = 0;
  std::int32_t MinWriters = 0;
  std::int32_t MaxWriters = 0;
  std::chrono::microseconds MaxPause{0};
  std::chrono::microseconds MaxHold{0};
  std::chrono::milliseconds MinFillEvery{0};
  std::chrono::milliseconds MaxFillEvery{0};
};

// The lab's: the lab window and the experiment.
inline constexpr TLabLimits kLabLimits{kMinReaders, kReaderCount, kMinWriters,   kMaxWriters,
                                       kMaxPause,   kMaxHold,     kMinFillEvery, kMaxFillEvery};

}  // namespace rwdemo
