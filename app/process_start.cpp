#include "app/process_start.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <system_error>

namespace rwdemo {

namespace {

// Descriptors open in this process, counted through /proc; the directory's
// own descriptor is left out. Without /proc, the count of 0 to 2.
long OpenDescriptorCount() {
  std::error_code error;
  std::filesystem::directory_iterator entries("/proc/self/fd", error);
  if (error) {
    return 3;
  }
  long count = 0;
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    ++count;
  }
  return count - 1;
}

}  // namespace

bool SetUpProcess() noexcept {
  bool ok = true;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) {
      // The lowest free number is fd itself: 0 to fd-1 are open by now.
      const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (opened != fd) {
        ok = false;
        if (opened >= 0) {
          ::close(opened);
        }
      }
    }
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  // Not thread-safe, and needs not be: no other thread exists yet.
  ::mallopt(M_ARENA_MAX, 1);  // NOLINT(concurrency-mt-unsafe)
  return ok;
}

std::string DescriptorShortageMessage(long ALimit, long AOpen) {
  if (ALimit - AOpen >= kDescriptorsNeeded) {
    return {};
  }
  return "rwdemo: error: too few file descriptors: the limit is " + std::to_string(ALimit) +
         " (ulimit -n) and " + std::to_string(AOpen) + " are open; it needs " +
         std::to_string(kDescriptorsNeeded) + " more";
}

std::string CurrentDescriptorShortageMessage() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return {};
  }
  return DescriptorShortageMessage(static_cast<long>(limit.rlim_cur), OpenDescriptorCount());
}

}  // namespace rwdemo
