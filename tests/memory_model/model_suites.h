// The checked shapes: Relacy test suites over any lock with the program's
// lock interface. Each thread runs the lock's real code; the store's slots
// are Relacy variables, so any access the lock leaves unordered is a race.
#pragma once

#include <array>
#include <source_location>

#include "relacy_sync.h"

namespace rwdemo::model {

inline rl::debug_info Here(std::source_location AWhere = std::source_location::current()) {
  return Where(AWhere);
}

// A small store: a write stamps every slot, one by one.
constexpr int kSlots = 3;
using TStore = std::array<rl::var<int>, kSlots>;

// The store's slots all hold one write's stamp.
inline void ExpectOneWrite(const TStore& AStore) {
  const int first = AStore[0](Here());
  for (const auto& slot : AStore) {
    RL_ASSERT(slot(Here()) == first);
  }
}

// AWriters writers write ARounds times each; AReaders readers read ARounds
// times each. Writers are threads 0 .. AWriters-1.
template <typename TLock, int AReaders, int AWriters, int ARounds>
struct TMixedSuite : rl::test_suite<TMixedSuite<TLock, AReaders, AWriters, ARounds>,
                                    static_cast<rl::thread_id_t>(AReaders + AWriters)> {
  static_assert(AReaders + AWriters <= static_cast<int>(kMaxThreads));

  TLock FLock;
  TStore FStore;

  void before() {
    for (auto& slot : FStore) {
      slot(Here()) = 0;
    }
  }

  void thread(rl::thread_id_t AIndex) {
    const int index = static_cast<int>(AIndex);
    for (int round = 1; round <= ARounds; ++round) {
      if (index < AWriters) {
        FLock.BeginWrite();
        FLock.AssertWriterHeld();
        for (auto& slot : FStore) {
          slot(Here()) = (index + 1) * 100 + round;
        }
        FLock.EndWrite();
      } else {
        FLock.BeginRead();
        FLock.AssertReaderHeld();
        ExpectOneWrite(FStore);
        FLock.EndRead();
      }
    }
  }
};

// Writer preference: reader A is inside when the writer announces itself;
// reader B starts only after A has seen the announcement, and must not get
// in before the writer has written.
template <typename TLock>
struct TPreferenceSuite : rl::test_suite<TPreferenceSuite<TLock>, 3> {
  static constexpr rl::thread_id_t kWriter = 0;
  static constexpr rl::thread_id_t kEarlyReader = 1;

  TLock FLock;
  TStore FStore;
  rl::atomic<int> FEarlyInside{0};
  rl::atomic<int> FLateMayStart{0};

  void before() {
    for (auto& slot : FStore) {
      slot(Here()) = 0;
    }
  }

  void thread(rl::thread_id_t AIndex) {
    if (AIndex == kWriter) {
      AwaitFlag(FEarlyInside);
      FLock.BeginWrite();
      for (auto& slot : FStore) {
        slot(Here()) = 1;
      }
      FLock.EndWrite();
    } else if (AIndex == kEarlyReader) {
      FLock.BeginRead();
      FEarlyInside.store(1, rl::mo_release, Here());
      rl::backoff backoff;
      while (!FLock.IsWriterPending()) {
        backoff.yield(Here());
      }
      FLateMayStart.store(1, rl::mo_release, Here());
      FLock.EndRead();
    } else {
      AwaitFlag(FLateMayStart);
      FLock.BeginRead();
      RL_ASSERT(FStore[0](Here()) == 1);
      ExpectOneWrite(FStore);
      FLock.EndRead();
    }
  }

  static void AwaitFlag(rl::atomic<int>& AFlag) {
    rl::backoff backoff;
    while (AFlag.load(rl::mo_acquire, Here()) == 0) {
      backoff.yield(Here());
    }
  }
};

}  // namespace rwdemo::model
