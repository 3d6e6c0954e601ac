// TWatchedCycle: the program's own cycle, wrapped with what the tests need to
// pace and watch the workers: a hook at the top of each idle, hooks inside
// and after each pass, a count of each worker's passes, and the end call.
// The workers run the program's own idles and passes, unless a test asks for
// readers without a pause, for a hook inside the pass or for stamped fills.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/waitable_atomic.h"
#include "tests/shared_data_test_peer.h"
#include "workers/passes.h"
#include "workers/program_cycle.h"
#include "workers/worker_constants.h"
#include "workers/worker_cycle.h"

namespace rwdemo::test {

// The worker a hook runs on: a reader's index, or kWriter.
inline constexpr std::int32_t kWriter = -1;

// A worker's finished passes; another thread can wait for a count without
// sleeping.
class TPassCounter {
 public:
  [[nodiscard]] std::uint64_t Get() const noexcept {
    return FCount.load(std::memory_order_acquire);
  }

  // Blocks until at least ACount passes have finished.
  void AwaitCount(std::uint64_t ACount) const noexcept {
    for (std::uint64_t seen = Get(); seen < ACount; seen = Get()) {
      FCount.wait(seen, std::memory_order_acquire);
    }
  }

  void Add() noexcept {
    FCount.fetch_add(1, std::memory_order_release);
    FCount.notify_all();
  }

 private:
  TWaitableAtomic<std::uint64_t> FCount{0};
};

class TWatchedCycle final : public TWorkerCycle {
 public:
  // Each runs on the worker it names, if set; set them before any worker
  // starts. BeforeIdle comes at the top of each round, before the reader's
  // pause or the writer's wait for a wake-up. AfterPass comes once the pass
  // is whole and its locks are given back, with a copy of a reader's buffer
  // (that pass; nothing for the writer), and before the pass is counted.
  // What a hook throws ends the worker's body.
  // AtEnd is the worker's end call: a join that returns has seen it.
  //
  // DuringPass runs inside the pass, after its draws, with its token and a
  // reader's section held. The pass is then made here, as the program's
  // cycle makes it (token, section, the same pass function), around it.
  using THook = std::function<void(std::int32_t AWorker)>;
  THook BeforeIdle;
  THook DuringPass;
  std::function<void(std::int32_t AWorker, std::span<const double> ASamples)> AfterPass;
  THook AtEnd;
  // Readers make their passes back to back, with no pause.
  bool NoPause = false;
  // Each fill, after the program's fill and under the same write token, sets
  // every value to the fill's number (1, 2, ...), so that any copy tells the
  // fill it came from.
  bool StampFills = false;

  [[nodiscard]] const TPassCounter& Passes(std::int32_t AWorker) const {
    return FPasses.at(Slot(AWorker));
  }

  bool ReaderIdle(std::int32_t AIndex) override {
    Call(BeforeIdle, AIndex);
    return NoPause || FProgram.ReaderIdle(AIndex);
  }
  void ReaderPass(TSharedData& AStore, TReaderData& AData) override {
    if (DuringPass) {
      const TReadToken token(AStore);
      const TReaderSectionGuard section(AData);
      SamplePass(token, AData.FData);
      DuringPass(AData.FIndex);
    } else {
      FProgram.ReaderPass(AStore, AData);
    }
    if (AfterPass) {
      // Only the reader writes its buffer: a copy now is the pass it made.
      AfterPass(AData.FIndex, CopySamples(AData));
    }
    Count(AData.FIndex);
  }
  void ReaderEnd(std::int32_t AIndex) override { Call(AtEnd, AIndex); }

  bool WriterIdle(std::int32_t AIndex, TEvent& AWakeUp) override {
    Call(BeforeIdle, kWriter);
    return FProgram.WriterIdle(AIndex, AWakeUp);
  }
  void WriterPass(std::int32_t AIndex, TSharedData& AStore) override {
    if (DuringPass || StampFills) {
      TWriteToken token(AStore);
      FillPass(token);
      if (StampFills) {
        TSharedDataTestPeer::Stamp(AStore, static_cast<double>(++FFills));
      }
      Call(DuringPass, kWriter);
    } else {
      FProgram.WriterPass(AIndex, AStore);
    }
    if (AfterPass) {
      AfterPass(kWriter, {});
    }
    Count(kWriter);
  }
  void WriterEnd(std::int32_t /*AIndex*/) override { Call(AtEnd, kWriter); }

 private:
  static std::size_t Slot(std::int32_t AWorker) {
    return AWorker == kWriter ? kReaderCount : static_cast<std::size_t>(AWorker);
  }
  static void Call(const THook& AHook, std::int32_t AWorker) {
    if (AHook) {
      AHook(AWorker);
    }
  }
  void Count(std::int32_t AWorker) { FPasses.at(Slot(AWorker)).Add(); }

  TWorkerCycle& FProgram = ProgramCycle();
  std::array<TPassCounter, kReaderCount + 1> FPasses;
  // The writer's own.
  std::int64_t FFills = 0;
};

}  // namespace rwdemo::test
