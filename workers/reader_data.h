// TReaderData: one reader's latest samples and the section that guards them.
//
// The reader overwrites all of FData in one pass while it holds FDataSection;
// CopySamples copies it under the same section, so a copy is always one whole
// pass (or the initial zeros).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/critical_section.h"
#include "platform/thread_annotations.h"
#include "workers/worker_constants.h"

namespace rwdemo {

using TSamples = std::array<double, kSamplesPerPass>;

struct TReaderData {
  // AIndex is the reader's number, which names its section in a misuse's
  // message ("reader 3's section").
  explicit TReaderData(std::int32_t AIndex)
      : FDataSection(TLockRank::ReaderSection, "reader " + std::to_string(AIndex) + "'s section") {}

  TCriticalSection FDataSection;
  TSamples FData RWDEMO_GUARDED_BY(FDataSection){};
};

// A copy of AData's samples, taken under its section and nothing else: the
// reader waits at most for this copy, and whatever the caller does with the
// values comes after the section is free again.
inline TSamples CopySamples(TReaderData& AData) RWDEMO_EXCLUDES(AData.FDataSection) {
  const TCriticalSectionGuard section(AData.FDataSection);
  return AData.FData;
}

}  // namespace rwdemo
