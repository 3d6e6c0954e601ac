#include "app/process_start.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace rwdemo {

namespace {

// Opens /dev/null on each of 0 to 2 that is closed: the lowest free number is
// that one, as the lower ones are open by then.
std::string OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) {
      return std::string(
                 "rwdemo: error: cannot open /dev/null for a closed standard descriptor: ") +
             std::strerror(errno);  // NOLINT(concurrency-mt-unsafe): no other thread yet
    }
  }
  return {};
}

// Descriptors open in this process, the listing's own left out; without /proc,
// the count of 0 to 2.
long OpenDescriptorCount() {
  std::error_code error;
  std::filesystem::directory_iterator entries("/proc/self/fd", error);
  long count = -1;
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    ++count;
  }
  return error || count < 0 ? 3 : count;
}

}  // namespace

std::string DescriptorShortageMessage(long ALimit, long AOpen) {
  if (ALimit - AOpen >= kDescriptorsNeeded) {
    return {};
  }
  return "rwdemo: error: too few file descriptors: the limit is " + std::to_string(ALimit) +
         " (ulimit -n) and " + std::to_string(AOpen) + " are open; it needs " +
         std::to_string(kDescriptorsNeeded) + " more";
}

std::string SetUpProcess() {
  if (std::string problem = OpenStandardDescriptors(); !problem.empty()) {
    return problem;
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  ::mallopt(M_ARENA_MAX, 1);  // NOLINT(concurrency-mt-unsafe): no other thread yet
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return {};
  }
  return DescriptorShortageMessage(static_cast<long>(limit.rlim_cur), OpenDescriptorCount());
}

}  // namespace rwdemo
