// TRunQueueClock: how long the calling thread has waited, runnable, for a CPU.
//
// On a machine with more runnable threads than cores, a thread that a lock
// has let in may still wait for the scheduler before it runs; the time a
// reader measures from asking to holding the lock includes that delay. The
// kernel keeps the total per thread (the second field of
// /proc/thread-self/schedstat), so the delay can be taken out of a wait.
//
// Reading it costs a system call: the harness reads it only in the mode where
// the reader's longest wait is the figure of interest. Make one per thread,
// on that thread.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace rwdemo::bench {

class TRunQueueClock {
 public:
  TRunQueueClock() : FFile(open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
  TRunQueueClock(const TRunQueueClock&) = delete;
  TRunQueueClock& operator=(const TRunQueueClock&) = delete;
  TRunQueueClock(TRunQueueClock&&) = delete;
  TRunQueueClock& operator=(TRunQueueClock&&) = delete;
  ~TRunQueueClock() {
    if (FFile >= 0) {
      close(FFile);
    }
  }

  // Nanoseconds this thread has spent runnable but not running; 0 where the
  // kernel does not tell.
  [[nodiscard]] std::uint64_t WaitedNs() const {
    std::array<char, 96> text{};
    if (FFile < 0 || pread(FFile, text.data(), text.size() - 1, 0) <= 0) {
      return 0;
    }
    char* rest = nullptr;
    std::strtoull(text.data(), &rest, 10);  // time on a CPU: not wanted here
    return std::strtoull(rest, nullptr, 10);
  }

 private:
  int FFile;
};

}  // namespace rwdemo::bench
