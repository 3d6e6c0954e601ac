/*
 * Turns lock choices into names and back, and tells which choice the system cannot run.
 */
#include "experiment/lab_settings.h"

#include "platform/library_rwlock.h"

namespace rwdemo {

std::string_view LockName(TLockChoice AChoice) noexcept {
  switch (AChoice) {
    case TLockChoice::WriterFirst:
      return "writer-first";
    case TLockChoice::ReaderFirst:
      return "reader-first";
    case TLockChoice::None:
      return "none";
    case TLockChoice::StrictWriterFirst:
      return "strict-writer-first";
  }
  // Reached only by a value that is no enumerator.
  return "?";
}

// Searches kLockChoices through LockName, so a choice left out of that array is never found; the
// match is exact, and "None" gives nullopt.
std::optional<TLockChoice> LockFromName(std::string_view AName) noexcept {
  for (const TLockChoice choice : kLockChoices) {
    if (LockName(choice) == AName) {
      return choice;
    }
  }
  return std::nullopt;
}

std::string_view LockUnavailable(TLockChoice AChoice) noexcept {
  if (AChoice == TLockChoice::StrictWriterFirst && !StrictWriterFirstRwLockAvailable()) {
    return "the system library has no rwlock that prefers writers here";
  }
  return {};
}

}  // namespace rwdemo
