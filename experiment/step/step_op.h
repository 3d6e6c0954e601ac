// TStepOp: one operation a stepped thread asks to perform on a shared object
// (an atomic word or a mutex): the unit the learner, a schedule or the search
// chooses. It also says where it stands in the source that asked for it.
#pragma once

#include <cstdint>
#include <string_view>

namespace rwdemo {

enum class TStepOpKind : std::uint8_t {
  Load,
  Store,
  FetchSub,
  FetchOr,
  CompareExchange,
  // Compares, and sleeps while the word still holds the old value; woken, it
  // is pending again, and its re-check is another step.
  Wait,
  NotifyOne,
  NotifyAll,
  // Takes the mutex, or blocks until its owner unlocks it and then tries
  // again, as another step.
  Lock,
  Unlock,
};

// The operation as the schedule file names it: "load", "fetch_or", "lock"...
[[nodiscard]] std::string_view OpName(TStepOpKind AKind);

struct TStepOp {
  TStepOpKind Kind = TStepOpKind::Load;
  // The word or mutex, by its index among the engine's objects of its kind.
  int Object = 0;
  // A store's or read-modify-write's value, a compare-exchange's expected
  // value, a wait's old value.
  std::uint32_t Operand = 0;
  // A compare-exchange's new value.
  std::uint32_t Desired = 0;
  // Where in the source: the function and its line.
  const char* Function = "";
  int Line = 0;

  [[nodiscard]] bool OnMutex() const {
    return Kind == TStepOpKind::Lock || Kind == TStepOpKind::Unlock;
  }
};

// What an operation gave its thread: the word's value before it, and for a
// compare-exchange whether it swapped.
struct TStepResult {
  std::uint32_t Value = 0;
  bool Swapped = false;
};

}  // namespace rwdemo
