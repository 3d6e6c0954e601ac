// Helpers shared by the core tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "shared/shared_data.h"
#include "workers/reader_thread.h"
#include "workers/shared_data_owner.h"
#include "workers/worker_factory.h"

namespace rwdemo::test {

// Polls APredicate until it holds. Used only to wait for a state that the
// code under test must reach (a thread blocked in the lock, a stop
// requested); a test that never gets there hangs and ctest's timeout fails
// it. Between polls it lets its core go for a moment, so that on a loaded
// machine the poll does not take the time of the very thread it waits for.
// The pause orders nothing: only the predicate does.
template <class TPredicate>
void PollUntil(TPredicate APredicate) {
  while (!APredicate()) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// A store whose lock state tests can watch.
class TInspectableStore : public TSharedData {
 public:
  [[nodiscard]] const TMultiReadExclusiveWriteSynchronizer& Lock() const { return FLock; }
};

// A store the test's writer can stamp while it holds the write token: after
// Stamp(n) every value is n, so any copy tells which fill it came from.
class TStampedStore : public TSharedData {
 public:
  void Stamp(double AFill) {
    FLock.AssertWriterHeld();
    FData.fill(AFill);
  }
};

// Owns a store of type TStore, as the window owns its store, so workers run
// without a window.
template <class TStore>
class TTestOwnerOf : public TSharedDataOwner {
 public:
  TTestOwnerOf() { FData = std::make_unique<TStore>(); }
  TTestOwnerOf(const TTestOwnerOf&) = delete;
  TTestOwnerOf& operator=(const TTestOwnerOf&) = delete;
  TTestOwnerOf(TTestOwnerOf&&) = delete;
  TTestOwnerOf& operator=(TTestOwnerOf&&) = delete;
  ~TTestOwnerOf() = default;

  [[nodiscard]] TStore& Store() const { return static_cast<TStore&>(*FData); }
};

using TTestOwner = TTestOwnerOf<TInspectableStore>;

// A copy of the reader's latest samples, taken as the display takes it:
// always one whole pass.
inline TSamples Snapshot(TReaderThread& AReader) { return CopySamples(AReader.GetData()); }

// Makes the program's workers with the seams a test sets: every reader gets a
// copy of Readers, the writer gets Writer.
class TSeamedFactory : public TWorkerFactory {
 public:
  TWorkerSeams Readers;
  TWorkerSeams Writer;

  [[nodiscard]] std::unique_ptr<TReaderThread> MakeReader(TSharedDataOwner& AOwner,
                                                          std::int32_t AIndex) const override {
    return std::make_unique<TReaderThread>(AOwner, AIndex, Readers);
  }
  [[nodiscard]] std::unique_ptr<TWriterThread> MakeWriter(TSharedDataOwner& AOwner) const override {
    return std::make_unique<TWriterThread>(AOwner, Writer);
  }
};

}  // namespace rwdemo::test
