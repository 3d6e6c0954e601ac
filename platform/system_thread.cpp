/*
 * Aborts the process if a TSystemThread is destroyed while FJoinable is still set.
 */
#include "platform/system_thread.h"

#include <cstdio>
#include <cstdlib>

namespace rwdemo {

TSystemThread::~TSystemThread() {
  if (FJoinable) {
    std::fputs("rwdemo: fatal: a thread was left running without a join\n", stderr);
    std::abort();
  }
}

}  // namespace rwdemo
