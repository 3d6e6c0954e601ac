// TReaderData: one reader's latest samples and the section that guards them.
//
// The reader overwrites all of FData in one pass while it holds FDataSection;
// CopySamples copies it under the same section, so a copy is always one whole
// pass (or the initial zeros). Both hold the section through
// TReaderSectionGuard.
#pragma once

#include <array>
#include <cstdint>

#include "platform/critical_section.h"
#include "platform/held_locks.h"
#include "platform/thread_annotations.h"
#include "shared/shared_data.h"
#include "workers/worker_constants.h"

namespace rwdemo {

using TSamples = std::array<double, kSamplesPerPass>;

// A reader takes its section inside its read token, so sections come after
// the tokens in the program's lock order.
inline constexpr TLockKind kReaderSectionLock{kReadTokenLock.Rank + 1, "reader %d's section"};

struct TReaderData {
  explicit TReaderData(std::int32_t AIndex) : FIndex(AIndex) {}

  // The reader's number.
  const std::int32_t FIndex;
  TCriticalSection FDataSection;
  TSamples FData RWDEMO_GUARDED_BY(FDataSection){};
};

// Holds a reader's section for the life of the guard, in the program's lock
// order: checked builds stop a thread that enters it while it holds another
// reader's section.
class RWDEMO_SCOPED_CAPABILITY TReaderSectionGuard {
 public:
  explicit TReaderSectionGuard(TReaderData& AData) RWDEMO_ACQUIRE(AData.FDataSection)
      : FData(AData) {
    RWDEMO_NOTE_LOCK(NoteAcquiring(kReaderSectionLock, AData.FIndex));
    AData.FDataSection.Acquire();
    RWDEMO_NOTE_LOCK(NoteHeld(kReaderSectionLock, AData.FIndex));
  }
  TReaderSectionGuard(const TReaderSectionGuard&) = delete;
  TReaderSectionGuard& operator=(const TReaderSectionGuard&) = delete;
  TReaderSectionGuard(TReaderSectionGuard&&) = delete;
  TReaderSectionGuard& operator=(TReaderSectionGuard&&) = delete;
  ~TReaderSectionGuard() RWDEMO_RELEASE() {
    RWDEMO_NOTE_LOCK(NoteReleased(kReaderSectionLock));
    FData.FDataSection.Release();
  }

 private:
  TReaderData& FData;
};

// A copy of AData's samples, taken under its section and nothing else: the
// reader waits at most for this copy, and whatever the caller does with the
// values comes after the section is free again.
inline TSamples CopySamples(TReaderData& AData) RWDEMO_EXCLUDES(AData.FDataSection) {
  const TReaderSectionGuard section(AData);
  return AData.FData;
}

}  // namespace rwdemo
