// Helpers shared by the core tests.
#pragma once

#include <cstdint>
#include <memory>

#include "shared/shared_data.h"
#include "tests/poll_until.h"
#include "tests/shared_data_test_peer.h"
#include "workers/reader_thread.h"
#include "workers/shared_data_owner.h"

namespace rwdemo::test {

// Owns a store, as the window owns its store, so workers run without a
// window.
class TTestOwner : public TSharedDataOwner {
 public:
  TTestOwner() { FData = std::make_unique<TSharedData>(); }
  TTestOwner(const TTestOwner&) = delete;
  TTestOwner& operator=(const TTestOwner&) = delete;
  TTestOwner(TTestOwner&&) = delete;
  TTestOwner& operator=(TTestOwner&&) = delete;
  ~TTestOwner() = default;

  [[nodiscard]] TSharedData& Store() const { return *FData; }
};

// A copy of the reader's latest samples, taken as the display takes it:
// always one whole pass.
inline TSamples Snapshot(TReaderThread& AReader) { return CopySamples(AReader.GetData()); }

}  // namespace rwdemo::test
