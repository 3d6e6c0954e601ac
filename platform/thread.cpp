#include "platform/thread.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace rwdemo {

TThread::~TThread() {
  // By now the derived part is gone: a body still running would use it.
  if (FHandle && FHandle->Joinable()) {
    std::fputs("rwdemo: fatal: a TThread was destroyed before Stop() or WaitFor()\n", stderr);
    std::abort();
  }
}

void TThread::StartBody() {
  FHandle.emplace([](void* ASelf) { static_cast<TThread*>(ASelf)->Run(); }, this, kThreadStackSize);
}

void TThread::WaitFor() {
  if (FHandle) {
    FHandle->Join();
  }
}

void TThread::Run() noexcept {
  FThreadID.store(GetCurrentThreadId(), std::memory_order_release);
  // A stop requested before the thread first ran skips the body entirely.
  if (Terminated()) {
    return;
  }
  // A failed body ends its thread; the owner still stops and frees it.
  try {
    Execute();
  } catch (const std::exception& error) {
    ReportStop(error.what());
  } catch (...) {
    ReportStop("an unknown error");
  }
}

void TThread::ReportStop(const char* AWhat) noexcept {
  try {
    FStopReport = FName + " stopped: " + AWhat;
    FFailed.store(true, std::memory_order_release);
  } catch (...) {
    // No memory for the report: the line below is all there is.
  }
  // One line, written in one call, so that lines from two threads never mix.
  std::fprintf(stderr, "rwdemo: %s stopped: %s\n", FName.c_str(), AWhat);
}

std::optional<std::string> TThread::StopReport() const {
  if (!FFailed.load(std::memory_order_acquire)) {
    return std::nullopt;
  }
  return FStopReport;
}

}  // namespace rwdemo
