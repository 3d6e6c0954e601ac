#include "platform/thread_name.h"

#include <pthread.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace rwdemo {

namespace {

// The kernel's limit for a thread name, without the terminating zero.
constexpr std::size_t kMaxThreadNameLength = 15;

}  // namespace

TThreadID GetCurrentThreadId() { return static_cast<TThreadID>(::gettid()); }

void NameThreadForDebugging(std::string_view AThreadName, TThreadID AThreadID) {
  const std::string name(AThreadName.substr(0, kMaxThreadNameLength));
  if (AThreadID == GetCurrentThreadId()) {
    ::pthread_setname_np(::pthread_self(), name.c_str());
    return;
  }
  // Another thread of this process: its comm file takes the same name.
  std::ofstream comm("/proc/self/task/" + std::to_string(AThreadID) + "/comm");
  comm << name;
}

}  // namespace rwdemo
