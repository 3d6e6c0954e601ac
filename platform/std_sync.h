// TStdSync: the synchronisation primitives the program's lock is built on.
//
// The lock takes them as one template argument, so that the same source can
// also be compiled over a model checker's primitives, which explore it under
// the C++ memory model. The program only ever uses this set.
#pragma once

#include <mutex>

#include "platform/waitable_atomic.h"

namespace rwdemo {

struct TStdSync {
  // Loads, stores, read-modify-writes, and wait/notify_one/notify_all,
  // with a wait that cannot miss a wake-up on any target.
  template <typename T>
  using Atomic = TWaitableAtomic<T>;
  using Mutex = std::mutex;
};

}  // namespace rwdemo
