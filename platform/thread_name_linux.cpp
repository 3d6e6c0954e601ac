// Linux: pthread_setname_np for the calling thread, the comm file of /proc
// for another one.
#include "platform/thread_name.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace rwdemo {

namespace {

// A debugger (or any tracer) shows as a non-zero TracerPid.
bool IsDebuggerAttached() {
  constexpr std::string_view kField = "TracerPid:";
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(kField)) {
      return std::strtol(line.c_str() + kField.size(), nullptr, 10) != 0;
    }
  }
  return false;
}

}  // namespace

TThreadID GetCurrentThreadId() { return static_cast<TThreadID>(::gettid()); }

void NameThreadForDebugging(std::string_view AThreadName, TThreadID AThreadID) {
  // The main thread's id is the process id; its name would rename the process.
  if (AThreadID == static_cast<TThreadID>(::getpid()) && !IsDebuggerAttached()) {
    return;
  }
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
