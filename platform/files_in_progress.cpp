/*
 * Keeps a fixed table of paths that normal code fills and a signal handler reads without locks. A
 * writer claims a free slot, copies the path, and only then publishes it, so the handler reads no
 * half-written path.
 */
#include "platform/files_in_progress.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "platform/files.h"

namespace rwdemo {

namespace {

// Longer paths are not registered.
constexpr std::size_t kLongestPath = 4096;

struct TSlot {
  // Free, claimed (its path being written), or published (the handler may
  // read the path).
  std::atomic<int> State{0};
  std::array<std::filesystem::path::value_type, kLongestPath> Path{};
};
constexpr int kFree = 0;
constexpr int kClaimed = 1;
constexpr int kPublished = 2;

std::array<TSlot, 4> gSlots;

static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

}  // namespace

TFileInProgress::TFileInProgress(const std::filesystem::path& APath) {
  const auto& text = APath.native();
  if (text.size() >= kLongestPath) {
    return;
  }
  for (std::size_t i = 0; i < gSlots.size(); ++i) {
    TSlot& slot = gSlots[i];
    // A failed exchange overwrites the expected value, so it is set to free again for each slot.
    if (int free = kFree; slot.State.compare_exchange_strong(free, kClaimed)) {
      std::ranges::copy(text, slot.Path.begin());
      slot.Path[text.size()] = 0;
      slot.State.store(kPublished);
      FSlot = static_cast<int>(i);
      return;
    }
  }
}

TFileInProgress::~TFileInProgress() {
  // Still -1 when the path was too long or no slot was free; there is then nothing to give back.
  if (FSlot >= 0) {
    gSlots[static_cast<std::size_t>(FSlot)].State.store(kFree);
  }
}

void RemoveFilesInProgress() noexcept {
  for (TSlot& slot : gSlots) {
    if (slot.State.load() == kPublished) {
      RemoveFileNow(slot.Path.data());
    }
  }
}

}  // namespace rwdemo
