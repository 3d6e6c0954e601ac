#include "platform/event.h"

namespace rwdemo {

void TEvent::SetEvent() {
  {
    const std::lock_guard guard(FMutex);
    FPending = true;
  }
  // One pending signal can satisfy only one waiter.
  FSignalled.notify_one();
}

void TEvent::WaitFor() {
  std::unique_lock guard(FMutex);
  FSignalled.wait(guard, [this] { return FPending; });
  FPending = false;
}

bool TEvent::WaitFor(std::chrono::milliseconds ATimeout) {
  std::unique_lock guard(FMutex);
  if (!FSignalled.wait_for(guard, ATimeout, [this] { return FPending; })) {
    return false;
  }
  FPending = false;
  return true;
}

}  // namespace rwdemo
