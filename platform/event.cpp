#include "platform/event.h"

namespace rwdemo {

void TEvent::SetEvent() {
  {
    const TCriticalSectionGuard guard(FSection);
    FPending = true;
  }
  // One pending signal can satisfy only one waiter.
  FSignalled.notify_one();
}

void TEvent::WaitFor() {
  const TCriticalSectionGuard guard(FSection);
  while (!FPending) {
    FSignalled.wait(FSection);
  }
  FPending = false;
}

bool TEvent::WaitFor(std::chrono::milliseconds ATimeout) {
  const auto deadline = std::chrono::steady_clock::now() + ATimeout;
  const TCriticalSectionGuard guard(FSection);
  while (!FPending) {
    if (FSignalled.wait_until(FSection, deadline) == std::cv_status::timeout) {
      break;
    }
  }
  if (!FPending) {
    return false;
  }
  FPending = false;
  return true;
}

}  // namespace rwdemo
