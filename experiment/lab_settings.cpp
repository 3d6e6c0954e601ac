#include "experiment/lab_settings.h"

namespace rwdemo {

std::string_view LockName(TLockChoice AChoice) noexcept {
  switch (AChoice) {
    case TLockChoice::WriterFirst:
      return "writer-first";
    case TLockChoice::ReaderFirst:
      return "reader-first";
    case TLockChoice::None:
      return "none";
  }
  return "?";
}

std::optional<TLockChoice> LockFromName(std::string_view AName) noexcept {
  for (const TLockChoice choice : kLockChoices) {
    if (LockName(choice) == AName) {
      return choice;
    }
  }
  return std::nullopt;
}

}  // namespace rwdemo
