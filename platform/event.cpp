#include "platform/event.h"

namespace rwdemo {

void TEvent::SetEvent() {
  // Notified under the section: the waiter cannot return, and perhaps destroy
  // the event, before notify_one is done with it. One pending signal can
  // satisfy only one waiter.
  const TCriticalSectionGuard guard(FSection);
  FPending = true;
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
