// TReaderData: one reader's latest sample and the section that guards it.
//
// The reader overwrites all of FData in one pass while it holds FDataSection;
// the display copies it under the same section, so a copy is always one whole
// pass (or the initial zeros).
#pragma once

#include <array>

#include "platform/critical_section.h"
#include "platform/thread_annotations.h"

namespace rwdemo {

inline constexpr std::size_t kSamplesPerPass = 100;

struct TReaderData {
  TCriticalSection FDataSection;
  std::array<double, kSamplesPerPass> FData RWDEMO_GUARDED_BY(FDataSection){};
};

}  // namespace rwdemo
