/*
 * Both waits end in std::this_thread::sleep_for on the calling thread; only the microsecond one
 * filters out non-positive durations itself.
 */
#include "platform/sleep.h"

#include <chrono>
#include <thread>

namespace rwdemo {

void Sleep(std::int32_t AMilliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
}

void SleepFor(std::chrono::microseconds ADuration) {
  if (ADuration > std::chrono::microseconds::zero()) {
    std::this_thread::sleep_for(ADuration);
  }
}

}  // namespace rwdemo
