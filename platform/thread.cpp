#include "platform/thread.h"

#include <cassert>
#include <cerrno>
#include <system_error>

namespace rwdemo {

namespace {

std::atomic<int> gFailingThreadStarts{0};

bool ConsumeFailingThreadStart() {
  int remaining = gFailingThreadStarts.load(std::memory_order_relaxed);
  while (remaining > 0) {
    if (gFailingThreadStarts.compare_exchange_weak(remaining, remaining - 1,
                                                   std::memory_order_relaxed)) {
      return true;
    }
  }
  return false;
}

}  // namespace

void FailThreadStartsForTesting(int ACount) {
  gFailingThreadStarts.store(ACount, std::memory_order_relaxed);
}

TThread::~TThread() {
  // The derived destructor has already waited; joining here is only a last
  // line of defence against a thread that outlives its object.
  assert(!FHandle.joinable() && "a TThread was destroyed before WaitFor()");
  if (FHandle.joinable()) {
    Terminate();
    FHandle.join();
  }
}

void TThread::Start() {
  if (ConsumeFailingThreadStart()) {
    throw std::system_error(EAGAIN, std::generic_category(), "Thread creation failed");
  }
  FHandle = std::thread([this] { Run(); });
}

void TThread::WaitFor() {
  if (FHandle.joinable()) {
    FHandle.join();
  }
}

void TThread::Run() noexcept {
  FThreadID.store(GetCurrentThreadId(), std::memory_order_release);
  // A stop requested before the thread first ran skips the body entirely.
  if (Terminated()) {
    return;
  }
  try {
    Execute();
  } catch (...) {
    // A failed body ends its thread quietly; the owner still stops and frees it.
  }
}

}  // namespace rwdemo
