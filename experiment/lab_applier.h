// TLabApplier: changes a lab's settings on a thread of its own, so that the
// thread that asks for a change, the lab window's, never waits for one.
//
// TLab::Apply returns at once unless the lock changes; a change of lock
// waits until no pass is inside any lock. Under a hold of 50 ms that is a
// hold or more per pass inside, 80 to 180 ms on two cores, longer beside
// other load: a window that waited would freeze, and what it showed lagged
// behind what was asked. Request returns at once. A request not yet begun
// is replaced by a later one, so quick changes end at the last one; one
// under way is finished first. Done tells which request was done last, and
// why the lab refused it, if it did (a lock this system lacks).
//
// Destroying the applier waits for a change under way: at the end of a run
// the lab is quiesced first, so that the passes inside can leave.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "experiment/lab.h"
#include "experiment/lab_settings.h"
#include "platform/critical_section.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "platform/thread_annotations.h"

namespace rwdemo {

class TLabApplier final : public TThread {
 public:
  // Returns with the thread running. ALab must outlive the applier. Throws
  // std::system_error when the system cannot start a thread.
  explicit TLabApplier(TLab& ALab);
  TLabApplier(const TLabApplier&) = delete;
  TLabApplier& operator=(const TLabApplier&) = delete;
  TLabApplier(TLabApplier&&) = delete;
  TLabApplier& operator=(TLabApplier&&) = delete;
  ~TLabApplier() override;

  // Hands ASettings over and returns at once; the request's number, from 1.
  std::uint64_t Request(const TLabSettings& ASettings) RWDEMO_EXCLUDES(FSection);

  struct TDone {
    // The last request done; 0: none yet.
    std::uint64_t Request = 0;
    // Why the lab refused it; empty when it was applied.
    std::string Refused;
  };
  [[nodiscard]] TDone Done() const RWDEMO_EXCLUDES(FSection);

 private:
  void Execute() override;
  void WakeForTerminate() noexcept override { FWake.SetEvent(); }

  TLab& FLab;
  TEvent FWake;
  mutable TCriticalSection FSection;
  std::optional<TLabSettings> FWanted RWDEMO_GUARDED_BY(FSection);
  std::uint64_t FRequested RWDEMO_GUARDED_BY(FSection) = 0;
  TDone FDone RWDEMO_GUARDED_BY(FSection);
};

}  // namespace rwdemo
