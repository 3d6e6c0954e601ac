/*
 * Hands settings from callers to one thread through a single guarded slot and an event. Request
 * fills the slot, then signals; the loop empties it, applies the settings with FSection free, so
 * callers are not held up, and publishes the outcome under the request's number.
 */
#include "experiment/lab_applier.h"

#include <stdexcept>
#include <system_error>
#include <utility>

namespace rwdemo {

TLabApplier::TLabApplier(TLab& ALab) : TThread("Lab settings"), FLab(ALab) {
  try {
    Start(this);
  } catch (const std::system_error& error) {
    // The lab cannot run without it: said with the thread's name.
    throw std::system_error(error.code(), "cannot start the lab's thread \"Lab settings\"");
  }
}

// Stopped here, while the members Execute uses still exist.
TLabApplier::~TLabApplier() { Stop(); }

std::uint64_t TLabApplier::Request(const TLabSettings& ASettings) {
  std::uint64_t number = 0;
  {
    const TCriticalSectionGuard guard(FSection);
    FWanted = ASettings;
    number = ++FRequested;
  }
  FWake.SetEvent();
  return number;
}

TLabApplier::TDone TLabApplier::Done() const {
  const TCriticalSectionGuard guard(FSection);
  return FDone;
}

void TLabApplier::Execute() {
  while (!Terminated()) {
    FWake.WaitFor();
    // Until none waits: of the requests made during an Apply, the latest.
    while (!Terminated()) {
      TLabSettings settings;
      std::uint64_t number = 0;
      {
        // Settings and number are taken under one guard, so they belong together: if requests 2
        // and 3 arrive during 1, Done goes from 1 to 3.
        const TCriticalSectionGuard guard(FSection);
        if (!FWanted) {
          break;
        }
        settings = *FWanted;
        number = FRequested;
        FWanted.reset();
      }
      std::string refused;
      try {
        FLab.Apply(settings);
      } catch (const std::invalid_argument& refusal) {
        refused = refusal.what();
      }
      const TCriticalSectionGuard guard(FSection);
      FDone = {number, std::move(refused)};
    }
  }
}

}  // namespace rwdemo
