// TEvent: an auto-reset wake-up signal.
//
// The event holds at most one pending wake-up: SetEvent on a signalled event
// changes nothing, and a wait that returns true consumes the signal, so any
// number of SetEvent calls made while nobody waits wake exactly one wait.
//
// Memory ordering: everything a thread wrote before SetEvent is visible to the
// thread whose wait consumed that signal (both sides go through one critical
// section).
//
// Lifetime: the thread whose wait consumed a signal may destroy the event as
// soon as its wait returns (a one-shot event on the waiter's stack): SetEvent
// is done with the event by then. No call may still be running on the event
// from any other thread.
#pragma once

#include <chrono>
#include <condition_variable>

#include "platform/critical_section.h"
#include "platform/thread_annotations.h"

namespace rwdemo {

class TEvent {
 public:
  TEvent() = default;
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;
  TEvent(TEvent&&) = delete;
  TEvent& operator=(TEvent&&) = delete;
  ~TEvent() = default;

  // Signals the event and wakes one waiter, if any. Returns at once.
  void SetEvent() RWDEMO_EXCLUDES(FSection);

  // Waits with no time-out until the event is signalled, and consumes it.
  void WaitFor() RWDEMO_EXCLUDES(FSection);

  // Waits at most ATimeout; true when a signal was consumed. A zero time-out
  // only tests (and consumes) a pending signal.
  bool WaitFor(std::chrono::milliseconds ATimeout) RWDEMO_EXCLUDES(FSection);

 private:
  TCriticalSection FSection;
  // Waits on FSection itself, which the waiting thread holds through a guard.
  std::condition_variable_any FSignalled;
  bool FPending RWDEMO_GUARDED_BY(FSection) = false;
};

}  // namespace rwdemo
