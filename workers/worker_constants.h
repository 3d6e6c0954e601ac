// The fixed numbers that shape the running system. Nothing configures them;
// the window, the tests and the benchmarks all take them from here.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace rwdemo {

// Readers sampling the store at once, numbered 0 to kReaderCount - 1.
inline constexpr std::int32_t kReaderCount = 10;

// The program runs one writer. The lab may run up to kMaxWriters, numbered
// from 0; writer 0 is the program's.
inline constexpr std::int32_t kWriterCount = 1;
inline constexpr std::int32_t kMaxWriters = 3;

// Values a reader copies in one pass.
inline constexpr std::size_t kSamplesPerPass = 100;

// A reader's pause before each pass.
inline constexpr std::chrono::milliseconds kReaderPause{10};

// The writer stores whole numbers from kLowestValue up to, not including,
// kValueLimit.
inline constexpr std::int32_t kLowestValue = -1000;
inline constexpr std::int32_t kValueLimit = 1000;

}  // namespace rwdemo
