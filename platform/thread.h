// TThread: a worker thread with a cooperative stop request.
//
// A derived class sets its fields in its constructor and calls Start() as the
// constructor's last step, so Execute() never sees a half-built object.
// Terminate() only sets the stop request; the body reads it with Terminated()
// between its own steps, and nothing is interrupted. An exception that escapes
// Execute() ends the thread quietly.
//
// The owner stops a thread in three steps: request the stop, wake the thread
// if it waits on something, then WaitFor(). A derived destructor must make
// sure the body has returned before its own members go; the base destructor
// only checks that.
#pragma once

#include <atomic>
#include <thread>

#include "platform/thread_name.h"

namespace rwdemo {

class TThread {
 public:
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  TThread(TThread&&) = delete;
  TThread& operator=(TThread&&) = delete;
  virtual ~TThread();

  // Requests the stop. Safe from any thread; interrupts no sleep and no wait.
  void Terminate() noexcept { FTerminated.store(true, std::memory_order_release); }

  [[nodiscard]] bool Terminated() const noexcept {
    return FTerminated.load(std::memory_order_acquire);
  }

  // Returns once the body has returned (at once if it never started or has
  // already been waited for). Must not be called by the thread itself.
  void WaitFor();

  // The operating-system id of the thread; known once the thread runs.
  [[nodiscard]] TThreadID ThreadID() const noexcept {
    return FThreadID.load(std::memory_order_acquire);
  }

 protected:
  TThread() = default;

  // Starts the body on a new thread. Throws std::system_error when the system
  // cannot create the thread; the object is then left without one.
  void Start();

  virtual void Execute() = 0;

 private:
  void Run() noexcept;

  std::atomic<bool> FTerminated{false};
  std::atomic<TThreadID> FThreadID{0};
  std::thread FHandle;
};

// Test seam: the next ACount thread starts fail as if the system had run out
// of threads. Used to prove that callers survive that failure.
void FailThreadStartsForTesting(int ACount);

}  // namespace rwdemo
