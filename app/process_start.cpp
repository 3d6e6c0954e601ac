/*
 * Turns start-up conditions into either an empty string, meaning go on, or one finished error line
 * for the caller to print. SetUpProcess runs its steps in order and returns at the first problem.
 * The message builders only compare numbers passed to them, while the system calls stay in the
 * other functions.
 */
#include "app/process_start.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace rwdemo {

namespace {

// Opens /dev/null on each of 0 to 2 that is closed: the lowest free number is
// that one, as the lower ones are open by then.
std::string OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    // F_GETFD fails on a closed number, and only then does open run. Descriptor 0 gets the read
    // end, 1 and 2 the write end.
    if (::fcntl(fd, F_GETFD) == -1 && ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) {
      return std::string(
                 "rwdemo: error: cannot open /dev/null for a closed standard descriptor: ") +
             std::strerror(errno);  // NOLINT(concurrency-mt-unsafe): no other thread yet
    }
  }
  return {};
}

// The free descriptor numbers below ALimit, counted up to kDescriptorsNeeded.
long FreeDescriptors(long ALimit) {
  long free = 0;
  // Stopping at kDescriptorsNeeded keeps a huge limit from costing a system call per number. A
  // count below 32 is therefore exact.
  for (int fd = 0; fd < ALimit && free < kDescriptorsNeeded; ++fd) {
    free += ::fcntl(fd, F_GETFD) == -1 ? 1 : 0;
  }
  return free;
}

}  // namespace

std::string DescriptorShortageMessage(long ALimit, long AFree) {
  if (AFree >= kDescriptorsNeeded) {
    return {};
  }
  return "rwdemo: error: too few file descriptors: the limit is " + std::to_string(ALimit) +
         " (ulimit -n) and " + std::to_string(AFree) + " of them are free; it needs " +
         std::to_string(kDescriptorsNeeded);
}

std::string AddressSpaceShortageMessage(std::uint64_t ALimitBytes, std::uint64_t ANeededMiB) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20U;
  // Division rounds down: a limit one byte short of 160 MiB counts as 159 and fails a need of 160.
  if (ALimitBytes / kMiB >= ANeededMiB) {
    return {};
  }
  return "rwdemo: error: too little address space: the limit is " +
         std::to_string(ALimitBytes / kMiB) + " MiB (ulimit -v) and the start needs " +
         std::to_string(ANeededMiB) + " MiB";
}

void IgnoreWriteSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string SetUpProcess(std::uint64_t AAddressSpaceMiB) {
  if (std::string problem = OpenStandardDescriptors(); !problem.empty()) {
    return problem;
  }
  rlimit addressSpace{};
  if (::getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) {
    if (std::string problem = AddressSpaceShortageMessage(addressSpace.rlim_cur, AAddressSpaceMiB);
        !problem.empty()) {
      return problem;
    }
  }
  ::mallopt(M_ARENA_MAX, 1);  // NOLINT(concurrency-mt-unsafe): no other thread yet
  rlimit limit{};
  // An unreadable or infinite limit counts as enough.
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return {};
  }
  // Descriptors are ints, so a larger limit is capped before the scan.
  const auto soft = static_cast<long>(std::min<rlim_t>(limit.rlim_cur, INT_MAX));
  return DescriptorShortageMessage(soft, FreeDescriptors(soft));
}

}  // namespace rwdemo
