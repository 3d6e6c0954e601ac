// TThread: a worker thread with a cooperative stop request.
//
// A derived class sets its fields in its constructor and calls Start(this) as
// the constructor's last step, so Execute() never sees a half-built object.
// That holds only if nothing derives from it in turn: a further subclass
// would still be building its own part (and its vtable) while the body runs,
// and its members would go before the base could stop the body. So Start
// accepts only a final class, at compile time.
//
// An exception that escapes Execute() ends the thread and says so once on
// stderr ("rwdemo: Writer stopped: <what>"); the owner still stops and frees
// it as usual, and may read the same report with StopReport() to show it
// where a user will see it.
//
// Stopping takes three steps, written once in Stop(): request the stop, wake
// the body if it waits on something, join. Terminate() sets the request and
// then calls WakeForTerminate(), which a class whose body blocks overrides to
// wake it, so the request reaches a waiting body whichever way it is made.
// Nothing is interrupted: the body reads the request with Terminated()
// between its own steps.
//
// The body runs on a stack of kThreadStackSize bytes, not the system's
// default (see system_thread.h).
//
// A derived destructor calls Stop() before its own members go. Destroying a
// thread whose body may still run is a programming error: the base destructor
// reports it and ends the program rather than join inside a half-destroyed
// object.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/system_thread.h"
#include "platform/thread_name.h"

namespace rwdemo {

// The stack of a TThread. A worker touches 12 KiB of its stack mapping, the
// thread's own data at its top included (bench/measure_start.sh, under the
// lab's heaviest load): 256 KiB leaves room for a failed body's report and
// for other systems' libraries. The sanitizers' frames take several times
// as much.
#if defined(__has_feature)
#define RWDEMO_HAS_FEATURE(feature) __has_feature(feature)
#else
#define RWDEMO_HAS_FEATURE(feature) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || \
    RWDEMO_HAS_FEATURE(address_sanitizer) || RWDEMO_HAS_FEATURE(thread_sanitizer)
inline constexpr std::size_t kThreadStackSize = std::size_t{1} << 20;
#else
inline constexpr std::size_t kThreadStackSize = std::size_t{256} << 10;
#endif
#undef RWDEMO_HAS_FEATURE

class TThread {
 public:
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  TThread(TThread&&) = delete;
  TThread& operator=(TThread&&) = delete;
  virtual ~TThread();

  // Requests the stop and wakes a waiting body. Safe from any thread; returns
  // at once.
  void Terminate() noexcept {
    FTerminated.store(true, std::memory_order_release);
    WakeForTerminate();
  }

  [[nodiscard]] bool Terminated() const noexcept {
    return FTerminated.load(std::memory_order_acquire);
  }

  // Returns once the body has returned (at once if it never started or has
  // already been waited for). Must not be called by the thread itself.
  void WaitFor();

  // The whole stop: Terminate(), then WaitFor().
  void Stop() {
    Terminate();
    WaitFor();
  }

  // "Writer stopped: <what>" once the body has ended by an error; nothing
  // while it runs, or when it returned normally. Safe from any thread.
  [[nodiscard]] std::optional<std::string> StopReport() const;

  // The name given at construction ("Writer", "Reader#3").
  [[nodiscard]] const std::string& Name() const noexcept { return FName; }

  // The operating-system id of the thread; known once the thread runs.
  [[nodiscard]] TThreadID ThreadID() const noexcept {
    return FThreadID.load(std::memory_order_acquire);
  }

 protected:
  // AName ("Writer", "Reader#3") names the thread in the line that reports a
  // body ended by an error.
  explicit TThread(std::string AName) : FName(std::move(AName)) {}

  // Starts the body on a new thread: the last step of the constructor of
  // TSelf, which must be final. Throws std::system_error when the system
  // cannot create the thread; the object is then left without one.
  template <class TSelf>
  void Start(TSelf* /*ASelf*/) {
    static_assert(std::is_final_v<TSelf>,
                  "a thread that starts itself from its constructor must be a final class");
    StartBody();
  }

  virtual void Execute() = 0;

  // Called by Terminate() after the request is set: wake the body if it may
  // be blocked where it cannot see the request.
  virtual void WakeForTerminate() noexcept {}

 private:
  void StartBody();
  void Run() noexcept;
  void ReportStop(const char* AWhat) noexcept;

  const std::string FName;
  // Written once by the body's thread, before FFailed is set (release);
  // read only after FFailed was seen set (acquire).
  std::string FStopReport;
  std::atomic<bool> FFailed{false};
  std::atomic<bool> FTerminated{false};
  std::atomic<TThreadID> FThreadID{0};
  std::optional<TSystemThread> FHandle;
};

}  // namespace rwdemo
