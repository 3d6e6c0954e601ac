// TReaderThread: one of the ten readers that keep sampling the store.
//
// Each round it idles and then makes one pass, both as its cycle says: the
// program's cycle pauses 10 ms, then samples 100 values into the reader's
// buffer under a read token and the reader's section (program_cycle.h). The
// stop request is tested before each idle, so a stop that comes during a
// pause still lets that pause and the pass after it complete. As its body
// ends, the reader makes its cycle's end call.
//
// The class is final: its body starts from its constructor.
#pragma once

#include <cstdint>

#include "platform/thread.h"
#include "workers/program_cycle.h"
#include "workers/reader_data.h"
#include "workers/shared_data_owner.h"
#include "workers/worker_cycle.h"

namespace rwdemo {

class TReaderThread final : public TThread {
 public:
  // Returns with the thread running. The owner's store must exist; the owner
  // and ACycle must outlive the thread.
  TReaderThread(TSharedDataOwner& AOwner, std::int32_t AIndex,
                TWorkerCycle& ACycle = ProgramCycle());
  TReaderThread(const TReaderThread&) = delete;
  TReaderThread& operator=(const TReaderThread&) = delete;
  TReaderThread(TReaderThread&&) = delete;
  TReaderThread& operator=(TReaderThread&&) = delete;
  // Stops and waits for the thread first if the owner has not.
  ~TReaderThread() override;

  // The buffer; read it only while holding its FDataSection.
  [[nodiscard]] TReaderData& GetData() noexcept { return FData; }
  [[nodiscard]] std::int32_t GetIndex() const noexcept { return FIndex; }

 private:
  void Execute() override;

  TSharedDataOwner& FOwner;
  const std::int32_t FIndex;
  TReaderData FData;
  TWorkerCycle& FCycle;
};

}  // namespace rwdemo
