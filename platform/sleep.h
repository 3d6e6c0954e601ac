// Sleep and SleepFor: the calling thread sleeps for at least the given time.
// Nothing interrupts it.
#pragma once

#include <chrono>
#include <cstdint>

namespace rwdemo {

void Sleep(std::int32_t AMilliseconds);

// To the microsecond; zero or less returns at once.
void SleepFor(std::chrono::microseconds ADuration);

}  // namespace rwdemo
