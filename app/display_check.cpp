#include "app/display_check.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace rwdemo {

namespace {

bool IsSet(const char* AValue) { return AValue != nullptr && *AValue != '\0'; }

// The platforms Qt would try in turn, each without its options
// ("wayland;xcb" -> wayland, xcb; "xcb:option" -> xcb).
std::vector<std::string> PlatformCandidates(const TDisplayEnvironment& AEnvironment) {
  std::vector<std::string> candidates;
  if (IsSet(AEnvironment.QtPlatform)) {
    std::string_view rest(AEnvironment.QtPlatform);
    while (!rest.empty()) {
      const std::string_view entry = rest.substr(0, rest.find(';'));
      rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
      const std::string_view name = entry.substr(0, entry.find(':'));
      if (!name.empty()) {
        candidates.emplace_back(name);
      }
    }
    return candidates;
  }
  // Qt's default is X11; a Wayland session, or a Wayland display with no X
  // display, may have it try Wayland first.
  if (IsSet(AEnvironment.WaylandDisplay) ||
      (IsSet(AEnvironment.SessionType) &&
       std::string_view(AEnvironment.SessionType) == "wayland")) {
    candidates.emplace_back("wayland");
  }
  candidates.emplace_back("xcb");
  return candidates;
}

}  // namespace

// Read once, on the main thread, before any other thread exists and before
// anything could set the environment.
TDisplayEnvironment CurrentDisplayEnvironment() {
  // NOLINTBEGIN(concurrency-mt-unsafe): see above
  return {std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
          std::getenv("XDG_RUNTIME_DIR"), std::getenv("XDG_SESSION_TYPE")};
  // NOLINTEND(concurrency-mt-unsafe)
}

std::string MissingDisplayMessage(const TDisplayEnvironment& AEnvironment) {
  // A platform chosen by name is judged by DisplayProblemMessage; only the
  // default, X11, is known to need DISPLAY.
  const bool defaultPlatform =
      !IsSet(AEnvironment.QtPlatform) || std::string_view(AEnvironment.QtPlatform) == "xcb";
  if (!defaultPlatform || IsSet(AEnvironment.Display) || IsSet(AEnvironment.WaylandDisplay)) {
    return {};
  }
  return "rwdemo: error: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
         "start it from a desktop session, or on a virtual X server such as xvfb-run";
}

std::string DisplayProblemMessage(const TDisplayEnvironment& AEnvironment,
                                  const TDisplayProbes& AProbes) {
  if (std::string missing = MissingDisplayMessage(AEnvironment); !missing.empty()) {
    return missing;
  }
  std::string reasons;
  for (const std::string& platform : PlatformCandidates(AEnvironment)) {
    std::string reason;
    if (platform == "xcb") {
      reason = IsSet(AEnvironment.Display) ? AProbes.X11(AEnvironment.Display)
                                           : "no X display (DISPLAY is not set)";
    } else if (platform == "wayland" || platform == "wayland-egl") {
      reason = AProbes.Wayland(
          IsSet(AEnvironment.WaylandDisplay) ? AEnvironment.WaylandDisplay : "wayland-0",
          AEnvironment.RuntimeDir);
    }
    // Any other platform (offscreen, vnc, eglfs, ...) is the toolkit's to judge.
    if (reason.empty()) {
      return {};
    }
    reasons += (reasons.empty() ? "" : "; ") + reason;
  }
  return "rwdemo: error: " + reasons;
}

}  // namespace rwdemo
