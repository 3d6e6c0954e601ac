// TSteppedLock: a copy of the program's lock, built over TStepSync, behind
// one interface, so that the step mode can choose among the copies at run
// time. TStepVariant names a copy and carries its source text.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "platform/thread_annotations.h"

namespace rwdemo {

class TSteppedLock {
 public:
  TSteppedLock() = default;
  TSteppedLock(const TSteppedLock&) = delete;
  TSteppedLock& operator=(const TSteppedLock&) = delete;
  TSteppedLock(TSteppedLock&&) = delete;
  TSteppedLock& operator=(TSteppedLock&&) = delete;
  virtual ~TSteppedLock() = default;

  virtual void BeginRead() = 0;
  virtual void EndRead() = 0;
  virtual void BeginWrite() = 0;
  virtual void EndWrite() = 0;
};

// The calls are passed on one by one: Clang's analysis cannot follow an
// access begun in one call and ended in another.
template <typename TLock>
class TSteppedLockOf final : public TSteppedLock {
 public:
  void BeginRead() override RWDEMO_NO_THREAD_SAFETY_ANALYSIS { FLock.BeginRead(); }
  void EndRead() override RWDEMO_NO_THREAD_SAFETY_ANALYSIS { FLock.EndRead(); }
  void BeginWrite() override RWDEMO_NO_THREAD_SAFETY_ANALYSIS { FLock.BeginWrite(); }
  void EndWrite() override RWDEMO_NO_THREAD_SAFETY_ANALYSIS { FLock.EndWrite(); }

 private:
  TLock FLock;
};

struct TStepVariant {
  // "program", or the name of one of the lock's broken variants.
  std::string_view Name;
  // What is broken, in one sentence; empty for the program's lock.
  std::string_view Summary;
  // The copy's whole header, as compiled: a step's line is a line of it.
  std::string_view Source;
  // Builds the copy; its atomics and mutex register with the engine whose
  // object scope is open.
  std::unique_ptr<TSteppedLock> (*Make)();
};

// The program's lock first, then its broken variants.
[[nodiscard]] std::span<const TStepVariant> StepVariants();
// The variant named, or nullptr.
[[nodiscard]] const TStepVariant* FindStepVariant(std::string_view AName);

}  // namespace rwdemo
