#include "platform/thread.h"

#include <cstdio>
#include <cstdlib>

namespace rwdemo {

TThread::~TThread() {
  // By now the derived part is gone: a body still running would use it.
  if (FHandle.joinable()) {
    std::fputs("rwdemo: fatal: a TThread was destroyed before Stop() or WaitFor()\n", stderr);
    std::abort();
  }
}

void TThread::Start() {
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
