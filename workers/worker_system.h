// TWorkerSystem: the shared store, readers 0 to 9 and the writer, made and
// taken down in a fixed order. The window is one; tests and the stress test
// run one with no window at all.
//
// CreateWorkers makes the store first (every pass of every worker reaches it
// through this owner), then readers 0 to 9 in index order, each sampling from
// the moment it exists, then the writer, waiting for its first wake-up (and,
// for the lab, its further writers after it). When a
// step fails, the error names the worker and the system's reason, and the
// steps after it are not taken.
//
// DestroyWorkers stops, waits for and frees the writer (whose stop also wakes
// it for a last fill; the lab's further writers first, the last one first),
// then each reader in turn, 0 to 9, then the store: it
// goes last, when no worker can hold a token on it. It takes down only what
// exists, and a second call does nothing.
//
// Every operation runs on the owner's thread; the workers only read the store
// pointer, which does not change while any worker exists.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "workers/reader_data.h"
#include "workers/reader_thread.h"
#include "workers/shared_data_owner.h"
#include "workers/worker_constants.h"
#include "workers/worker_factory.h"
#include "workers/writer_thread.h"

namespace rwdemo {

class TWorkerSystem : public TSharedDataOwner {
 public:
  // AFactory must outlive the system.
  explicit TWorkerSystem(const TWorkerFactory& AFactory = TWorkerFactory::Default())
      : FFactory(AFactory) {}
  TWorkerSystem(const TWorkerSystem&) = delete;
  TWorkerSystem& operator=(const TWorkerSystem&) = delete;
  TWorkerSystem(TWorkerSystem&&) = delete;
  TWorkerSystem& operator=(TWorkerSystem&&) = delete;
  // Takes down whatever is still running.
  ~TWorkerSystem() { DestroyWorkers(); }

  // Store, readers 0 to 9, writer. Throws std::system_error ("Could not start
  // Reader#3: ...") when a worker cannot be started, and
  // std::logic_error, changing nothing, while a store or any worker exists.
  void CreateWorkers();

  // Writer, readers 0 to 9, store.
  void DestroyWorkers();

  // Asks the writer (and the lab's further writers) for one more fill and
  // returns at once. Throws std::logic_error when there is no writer.
  void WakeWriter() const;

  // Reader AIndex's buffer. Throws std::logic_error when that reader was
  // never created, std::out_of_range for an index outside 0 to 9.
  [[nodiscard]] TReaderData& GetReaderData(std::int32_t AIndex) const;

  // "Reader#3 stopped: <what>" for each worker whose body ended by an error
  // since the last call, in the order readers 0 to 9, writers: each worker's
  // report is taken once.
  [[nodiscard]] std::vector<std::string> TakeStopReports();

  // The workers as they stand: null where none exists.
  [[nodiscard]] TReaderThread* GetReader(std::int32_t AIndex) const;
  [[nodiscard]] TWriterThread* GetWriter() const noexcept { return FWriters.front().get(); }

 private:
  const TWorkerFactory& FFactory;
  std::array<std::unique_ptr<TReaderThread>, kReaderCount> FReaders;
  // The program's writer first; the lab's further writers after it.
  std::array<std::unique_ptr<TWriterThread>, kMaxWriters> FWriters;
  // Whether each reader's stop report, and each writer's (after), was taken.
  std::array<bool, kReaderCount + kMaxWriters> FStopReported{};
};

}  // namespace rwdemo
