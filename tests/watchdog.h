// TWatchdog: turns a hang into a failure that names what hung.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace rwdemo::test {

// Aborts the test with a message when Kick() is not called for ALimit.
class TWatchdog {
 public:
  TWatchdog(std::chrono::seconds ALimit, const char* AMessage)
      : FThread([this, ALimit, AMessage] {
          std::unique_lock lock(FMutex);
          for (;;) {
            const std::uint64_t seen = FKicks;
            if (!FChanged.wait_for(lock, ALimit, [&] { return FStopped || FKicks != seen; })) {
              std::fprintf(stderr, "FAIL: %s\n", AMessage);
              std::abort();
            }
            if (FStopped) {
              return;
            }
          }
        }) {}
  TWatchdog(const TWatchdog&) = delete;
  TWatchdog& operator=(const TWatchdog&) = delete;
  TWatchdog(TWatchdog&&) = delete;
  TWatchdog& operator=(TWatchdog&&) = delete;
  ~TWatchdog() {
    {
      const std::lock_guard lock(FMutex);
      FStopped = true;
    }
    FChanged.notify_all();
    FThread.join();
  }

  void Kick() {
    {
      const std::lock_guard lock(FMutex);
      ++FKicks;
    }
    FChanged.notify_all();
  }

 private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::uint64_t FKicks = 0;  // guarded by FMutex
  bool FStopped = false;     // guarded by FMutex
  std::thread FThread;
};

}  // namespace rwdemo::test
