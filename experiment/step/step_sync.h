// TStepSync: primitives for the lock's template under which every operation
// the lock performs on them is one step of a TStepEngine: each load, store,
// read-modify-write, compare-exchange, wait and notify of its atomics, and
// each lock and unlock of its mutex. Each step knows the function and line
// that asked for it, from defaulted arguments the lock never passes.
//
// The objects find their engine when they are built, inside its
// TObjectScope, since the lock builds them with nothing but their value.
// The memory orders are accepted and ignored: steps run one at a time, in
// sequential consistency.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "experiment/step/step_engine.h"

namespace rwdemo {

template <typename T>
class TStepAtomic {
  static_assert(std::is_same_v<T, std::uint32_t>, "stepped words are 32 bits");

 public:
  explicit TStepAtomic(T AInitial)
      : FEngine(&TStepEngine::Constructing()), FWord(FEngine->AddWord(AInitial)) {}
  TStepAtomic(const TStepAtomic&) = delete;
  TStepAtomic& operator=(const TStepAtomic&) = delete;
  TStepAtomic(TStepAtomic&&) = delete;
  TStepAtomic& operator=(TStepAtomic&&) = delete;
  ~TStepAtomic() = default;

  T load(std::memory_order /*AOrder*/ = std::memory_order_seq_cst, int ALine = __builtin_LINE(),
         const char* AFunction = __builtin_FUNCTION()) const {
    return Do(TStepOpKind::Load, 0, 0, ALine, AFunction).Value;
  }
  void store(T AValue, std::memory_order /*AOrder*/ = std::memory_order_seq_cst,
             int ALine = __builtin_LINE(), const char* AFunction = __builtin_FUNCTION()) {
    Do(TStepOpKind::Store, AValue, 0, ALine, AFunction);
  }
  T fetch_sub(T AValue, std::memory_order /*AOrder*/ = std::memory_order_seq_cst,
              int ALine = __builtin_LINE(), const char* AFunction = __builtin_FUNCTION()) {
    return Do(TStepOpKind::FetchSub, AValue, 0, ALine, AFunction).Value;
  }
  T fetch_or(T AValue, std::memory_order /*AOrder*/ = std::memory_order_seq_cst,
             int ALine = __builtin_LINE(), const char* AFunction = __builtin_FUNCTION()) {
    return Do(TStepOpKind::FetchOr, AValue, 0, ALine, AFunction).Value;
  }
  bool compare_exchange_weak(T& AExpected, T ADesired, std::memory_order /*ASuccess*/,
                             std::memory_order /*AFailure*/, int ALine = __builtin_LINE(),
                             const char* AFunction = __builtin_FUNCTION()) {
    const TStepResult result =
        Do(TStepOpKind::CompareExchange, AExpected, ADesired, ALine, AFunction);
    AExpected = result.Value;
    return result.Swapped;
  }
  void wait(T AOld, std::memory_order /*AOrder*/ = std::memory_order_seq_cst,
            int ALine = __builtin_LINE(), const char* AFunction = __builtin_FUNCTION()) const {
    Do(TStepOpKind::Wait, AOld, 0, ALine, AFunction);
  }
  void notify_one(int ALine = __builtin_LINE(), const char* AFunction = __builtin_FUNCTION()) {
    Do(TStepOpKind::NotifyOne, 0, 0, ALine, AFunction);
  }
  void notify_all(int ALine = __builtin_LINE(), const char* AFunction = __builtin_FUNCTION()) {
    Do(TStepOpKind::NotifyAll, 0, 0, ALine, AFunction);
  }

 private:
  TStepResult Do(TStepOpKind AKind, T AOperand, T ADesired, int ALine,
                 const char* AFunction) const {
    return FEngine->Perform({AKind, FWord, AOperand, ADesired, AFunction, ALine});
  }

  TStepEngine* FEngine;
  int FWord;
};

class TStepMutex {
 public:
  TStepMutex() : FEngine(&TStepEngine::Constructing()), FMutex(FEngine->AddMutex()) {}
  TStepMutex(const TStepMutex&) = delete;
  TStepMutex& operator=(const TStepMutex&) = delete;
  TStepMutex(TStepMutex&&) = delete;
  TStepMutex& operator=(TStepMutex&&) = delete;
  ~TStepMutex() = default;

  void lock(int ALine = __builtin_LINE(), const char* AFunction = __builtin_FUNCTION()) {
    FEngine->Perform({TStepOpKind::Lock, FMutex, 0, 0, AFunction, ALine});
  }
  void unlock(int ALine = __builtin_LINE(), const char* AFunction = __builtin_FUNCTION()) {
    FEngine->Perform({TStepOpKind::Unlock, FMutex, 0, 0, AFunction, ALine});
  }

 private:
  TStepEngine* FEngine;
  int FMutex;
};

struct TStepSync {
  template <typename T>
  using Atomic = TStepAtomic<T>;
  using Mutex = TStepMutex;
};

}  // namespace rwdemo
