// rwdemo_sleeping_threads: ten threads that do nothing but sleep 10 ms in a
// loop, until SIGTERM or SIGINT. Its CPU use is the floor that the program's
// ten readers, pausing 10 ms between passes, cannot go below.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

int main() {
  // Blocked before the threads start, so they inherit the mask and only the
  // main thread, in sigwait, takes the signal (and costs nothing until then).
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::atomic<bool> stop{false};
  std::vector<std::jthread> threads;
  threads.reserve(10);
  for (int i = 0; i < 10; ++i) {
    threads.emplace_back([&stop] {
      while (!stop.load(std::memory_order_relaxed)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  int received = 0;
  sigwait(&stopSignals, &received);
  stop.store(true, std::memory_order_relaxed);
  return 0;  // the threads are joined as the vector goes
}
