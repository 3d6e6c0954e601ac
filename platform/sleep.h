// Sleep: the calling thread sleeps for at least the given number of
// milliseconds. Nothing interrupts it.
#pragma once

#include <cstdint>

namespace rwdemo {

void Sleep(std::int32_t AMilliseconds);

}  // namespace rwdemo
