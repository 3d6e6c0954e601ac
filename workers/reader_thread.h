// TReaderThread: one of the ten readers that keep sampling the store.
//
// Each cycle it pauses (10 ms), then makes one pass: it takes a read token,
// enters its own section, copies 100 values from randomly drawn indices into
// its buffer, and gives the section and then the token back. The stop request
// is tested before each pause, so a stop that comes during a pause still lets
// that pause and the pass after it complete.
//
// Lock order: the store's read lock first, the reader's section second.
//
// The class is final: its body starts from its constructor. Tests pace and
// watch it through TWorkerSeams instead of deriving from it.
#pragma once

#include <cstdint>

#include "platform/thread.h"
#include "workers/pass_counter.h"
#include "workers/reader_data.h"
#include "workers/shared_data_owner.h"
#include "workers/worker_seams.h"

namespace rwdemo {

class TReaderThread final : public TThread {
 public:
  // Returns with the thread running. The owner's store must exist.
  TReaderThread(TSharedDataOwner& AOwner, std::int32_t AIndex, TWorkerSeams ASeams = {});
  TReaderThread(const TReaderThread&) = delete;
  TReaderThread& operator=(const TReaderThread&) = delete;
  TReaderThread(TReaderThread&&) = delete;
  TReaderThread& operator=(TReaderThread&&) = delete;
  // Stops and waits for the thread first if the owner has not.
  ~TReaderThread() override;

  // The buffer; read it only while holding its FDataSection.
  [[nodiscard]] TReaderData& GetData() noexcept { return FData; }
  [[nodiscard]] std::int32_t GetIndex() const noexcept { return FIndex; }
  [[nodiscard]] const TPassCounter& GetPasses() const noexcept { return FPasses; }

 private:
  void Execute() override;

  void ReadData();

  TSharedDataOwner& FOwner;
  const std::int32_t FIndex;
  TReaderData FData;
  const TWorkerSeams FSeams;
  TPassCounter FPasses;
};

}  // namespace rwdemo
