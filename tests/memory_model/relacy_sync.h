// TRelacySync: the lock's primitives (see platform/std_sync.h) mapped onto
// Relacy's, so that the checker explores the lock's own source under the C++
// memory model.
//
// Atomics are Relacy's, with each memory order passed on unchanged, and the
// mutex is Relacy's. wait/notify follow the standard's contract, not a
// futex's habits:
//   - only the load inside wait synchronises, with the order it was given;
//   - notify_one/notify_all add no happens-before edge;
//   - a wait may wake spuriously whenever another thread can run;
//   - a wait sleeps only while the newest value in the modification order
//     still equals the old one (as the kernel compares before it sleeps), so
//     a store followed by a notify is never missed, however stale the
//     waiter's own load was.
// Relacy's own futex emulation is not used: it adds release/acquire edges of
// its own, which would hide exactly the missing acquire the check looks for.
//
// Every operation records its caller's file and line, so that a failure's
// history points into the lock's source. check_main.cpp includes it before
// unmapped_primitives.h, which shuts out every primitive not mapped here.
#pragma once

#include <atomic>
#include <cstdint>
#include <source_location>

// Relacy's parts, without relacy.hpp's macros (they rename memory_order_*,
// new, delete and assert, and would rewrite the lock's source).
// In relacy.hpp's order, which they depend on.
// clang-format off
#include <relacy/base.hpp>
#include <relacy/context.hpp>
#include <relacy/context_base_impl.hpp>
#include <relacy/backoff.hpp>
#include <relacy/atomic_fence.hpp>
#include <relacy/atomic.hpp>
#include <relacy/var.hpp>
#include <relacy/thread_local.hpp>
#include <relacy/test_suite.hpp>
#include <relacy/dyn_thread.hpp>
#include <relacy/stdlib/mutex.hpp>
#include <relacy/stdlib/condition_variable.hpp>
#include <relacy/stdlib/semaphore.hpp>
#include <relacy/stdlib/event.hpp>
#include <relacy/stdlib/windows.hpp>
#include <relacy/stdlib/pthread.hpp>
// clang-format on

namespace rwdemo::model {

// The most threads a checked shape may have.
inline constexpr rl::thread_id_t kMaxThreads = 8;

inline rl::debug_info Where(const std::source_location& AWhere) {
  return {AWhere.function_name(), AWhere.file_name(), AWhere.line()};
}

constexpr rl::memory_order ToRelacy(std::memory_order AOrder) {
  switch (AOrder) {
    case std::memory_order_relaxed:
      return rl::mo_relaxed;
    case std::memory_order_consume:
      return rl::mo_consume;
    case std::memory_order_acquire:
      return rl::mo_acquire;
    case std::memory_order_release:
      return rl::mo_release;
    case std::memory_order_acq_rel:
      return rl::mo_acq_rel;
    case std::memory_order_seq_cst:
      break;
  }
  return rl::mo_seq_cst;
}

template <typename T>
class TRelacyAtomic {
 public:
  using TWhere = std::source_location;

  explicit TRelacyAtomic(T AValue) : FAtomic(AValue) {}
  TRelacyAtomic(const TRelacyAtomic&) = delete;
  TRelacyAtomic& operator=(const TRelacyAtomic&) = delete;
  TRelacyAtomic(TRelacyAtomic&&) = delete;
  TRelacyAtomic& operator=(TRelacyAtomic&&) = delete;
  ~TRelacyAtomic() = default;

  T load(std::memory_order AOrder, TWhere AWhere = TWhere::current()) const {
    return FAtomic.load(ToRelacy(AOrder), Where(AWhere));
  }
  void store(T AValue, std::memory_order AOrder, TWhere AWhere = TWhere::current()) {
    FAtomic.store(AValue, ToRelacy(AOrder), Where(AWhere));
  }
  T exchange(T AValue, std::memory_order AOrder, TWhere AWhere = TWhere::current()) {
    return FAtomic.exchange(AValue, ToRelacy(AOrder), Where(AWhere));
  }
  bool compare_exchange_weak(T& AExpected, T ADesired, std::memory_order ASuccess,
                             std::memory_order AFailure, TWhere AWhere = TWhere::current()) {
    const rl::debug_info where = Where(AWhere);
    return FAtomic.compare_exchange_weak(AExpected, ADesired, ToRelacy(ASuccess), where,
                                         ToRelacy(AFailure), where);
  }
  bool compare_exchange_strong(T& AExpected, T ADesired, std::memory_order ASuccess,
                               std::memory_order AFailure, TWhere AWhere = TWhere::current()) {
    const rl::debug_info where = Where(AWhere);
    return FAtomic.compare_exchange_strong(AExpected, ADesired, ToRelacy(ASuccess), where,
                                           ToRelacy(AFailure), where);
  }
  T fetch_add(T AValue, std::memory_order AOrder, TWhere AWhere = TWhere::current()) {
    return FAtomic.fetch_add(AValue, ToRelacy(AOrder), Where(AWhere));
  }
  T fetch_sub(T AValue, std::memory_order AOrder, TWhere AWhere = TWhere::current()) {
    return FAtomic.fetch_sub(AValue, ToRelacy(AOrder), Where(AWhere));
  }
  T fetch_and(T AValue, std::memory_order AOrder, TWhere AWhere = TWhere::current()) {
    return FAtomic.fetch_and(AValue, ToRelacy(AOrder), Where(AWhere));
  }
  T fetch_or(T AValue, std::memory_order AOrder, TWhere AWhere = TWhere::current()) {
    return FAtomic.fetch_or(AValue, ToRelacy(AOrder), Where(AWhere));
  }
  T fetch_xor(T AValue, std::memory_order AOrder, TWhere AWhere = TWhere::current()) {
    return FAtomic.fetch_xor(AValue, ToRelacy(AOrder), Where(AWhere));
  }

  // Returns once a load with AOrder has read a value other than AOld.
  void wait(T AOld, std::memory_order AOrder, TWhere AWhere = TWhere::current()) const {
    const rl::debug_info where = Where(AWhere);
    while (FAtomic.load(ToRelacy(AOrder), where) == AOld) {
      rl::context& context = rl::ctx();
      // Others may run between the load and the sleep.
      context.sched();
      // The sleep's own compare reads the newest value and orders nothing.
      if (FAtomic.debug_value() == AOld) {
        FSleepers.park_current(context, /*is_timed=*/false, /*allow_spurious_wakeup=*/true,
                               /*do_switch=*/false, where);
      } else {
        // The value has moved on: like a sleep refused at once, this takes
        // time, and the next load cannot return a value older than one seen
        // before it.
        context.yield(1, where);
      }
    }
  }
  void notify_one(TWhere AWhere = TWhere::current()) {
    rl::context& context = rl::ctx();
    context.sched();
    FSleepers.unpark_one(context, Where(AWhere));
  }
  void notify_all(TWhere AWhere = TWhere::current()) {
    rl::context& context = rl::ctx();
    context.sched();
    FSleepers.unpark_all(context, Where(AWhere));
  }

 private:
  rl::atomic<T> FAtomic;
  // Threads asleep in wait; waking them carries no memory ordering.
  mutable rl::waitset<kMaxThreads> FSleepers;
};

class TRelacyMutex {
 public:
  using TWhere = std::source_location;

  TRelacyMutex() = default;
  TRelacyMutex(const TRelacyMutex&) = delete;
  TRelacyMutex& operator=(const TRelacyMutex&) = delete;
  TRelacyMutex(TRelacyMutex&&) = delete;
  TRelacyMutex& operator=(TRelacyMutex&&) = delete;
  ~TRelacyMutex() = default;

  void lock(TWhere AWhere = TWhere::current()) { FMutex.lock(Where(AWhere)); }
  bool try_lock(TWhere AWhere = TWhere::current()) { return FMutex.try_lock(Where(AWhere)); }
  void unlock(TWhere AWhere = TWhere::current()) { FMutex.unlock(Where(AWhere)); }

 private:
  rl::mutex FMutex;
};

struct TRelacySync {
  template <typename T>
  using Atomic = TRelacyAtomic<T>;
  using Mutex = TRelacyMutex;
};

}  // namespace rwdemo::model
