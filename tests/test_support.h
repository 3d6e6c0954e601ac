// Helpers shared by the core tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "shared/shared_data.h"
#include "tests/poll_until.h"
#include "tests/shared_data_test_peer.h"
#include "workers/reader_thread.h"
#include "workers/shared_data_owner.h"
#include "workers/worker_factory.h"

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

// Makes the program's workers with the seams a test sets: every reader gets a
// copy of Readers (or only reader SeamedReader, when set; the others none),
// the writer gets Writer.
class TSeamedFactory : public TWorkerFactory {
 public:
  TWorkerSeams Readers;
  std::optional<std::int32_t> SeamedReader;
  TWorkerSeams Writer;

  [[nodiscard]] std::unique_ptr<TReaderThread> MakeReader(TSharedDataOwner& AOwner,
                                                          std::int32_t AIndex) const override {
    const bool seamed = !SeamedReader || *SeamedReader == AIndex;
    return std::make_unique<TReaderThread>(AOwner, AIndex, seamed ? Readers : TWorkerSeams{});
  }
  [[nodiscard]] std::unique_ptr<TWriterThread> MakeWriter(TSharedDataOwner& AOwner) const override {
    return std::make_unique<TWriterThread>(AOwner, Writer);
  }
};

}  // namespace rwdemo::test
