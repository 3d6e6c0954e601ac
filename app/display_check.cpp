#include "app/display_check.h"

#include <cstdlib>
#include <string_view>

namespace rwdemo {

namespace {

bool IsSet(const char* AValue) { return AValue != nullptr && *AValue != '\0'; }

}  // namespace

// Read once, on the main thread, before any other thread exists and before
// anything could set the environment.
TDisplayEnvironment CurrentDisplayEnvironment() {
  // NOLINTBEGIN(concurrency-mt-unsafe): see above
  return {std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")};
  // NOLINTEND(concurrency-mt-unsafe)
}

std::string MissingDisplayMessage(const TDisplayEnvironment& AEnvironment) {
  // A platform chosen by name is Qt's to check; only the default, X11, is
  // known to need DISPLAY.
  const bool defaultPlatform =
      !IsSet(AEnvironment.QtPlatform) || std::string_view(AEnvironment.QtPlatform) == "xcb";
  if (!defaultPlatform || IsSet(AEnvironment.Display) || IsSet(AEnvironment.WaylandDisplay)) {
    return {};
  }
  return "rwdemo: error: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
         "start it from a desktop session, or on a virtual X server such as xvfb-run "
         "(scripts/run starts one)";
}

}  // namespace rwdemo
