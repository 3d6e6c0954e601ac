// TThread: a worker thread with a cooperative stop request.
//
// A derived class sets its fields in its constructor and calls Start() as the
// constructor's last step, so Execute() never sees a half-built object. An
// exception that escapes Execute() ends the thread quietly.
//
// Stopping takes three steps, written once in Stop(): request the stop, wake
// the body if it waits on something, join. Terminate() sets the request and
// then calls WakeForTerminate(), which a class whose body blocks overrides to
// wake it, so the request reaches a waiting body whichever way it is made.
// Nothing is interrupted: the body reads the request with Terminated()
// between its own steps.
//
// A derived destructor calls Stop() before its own members go. Destroying a
// thread whose body may still run is a programming error: the base destructor
// reports it and ends the program rather than join inside a half-destroyed
// object.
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

  // Called by Terminate() after the request is set: wake the body if it may
  // be blocked where it cannot see the request.
  virtual void WakeForTerminate() noexcept {}

 private:
  void Run() noexcept;

  std::atomic<bool> FTerminated{false};
  std::atomic<TThreadID> FThreadID{0};
  std::thread FHandle;
};

}  // namespace rwdemo
