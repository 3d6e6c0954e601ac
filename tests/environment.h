// How long the long-running tests run: a number from the environment.
#pragma once

#include <cstdlib>
#include <optional>

namespace rwdemo::test {

// The number in environment variable AName, if it is set to one greater than
// zero. Read on a test's main thread; nothing in the tests sets the
// environment, so no other thread can change it meanwhile.
inline std::optional<double> PositiveFromEnvironment(const char* AName) {
  const char* text = std::getenv(AName);  // NOLINT(concurrency-mt-unsafe): see above
  if (text == nullptr) {
    return std::nullopt;
  }
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value > 0)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace rwdemo::test
