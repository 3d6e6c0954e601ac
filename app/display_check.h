// Whether the program has a display to open its window on, checked before
// the toolkit starts: without one, or with one that does not answer, Qt would
// abort with a core dump and advice that does not help. The judgement reads
// nothing itself: the caller passes the environment and the probes that try
// to reach a display.
#pragma once

#include <functional>
#include <string>

namespace rwdemo {

// The values of the variables that choose the display, each null when not set.
struct TDisplayEnvironment {
  const char* QtPlatform = nullptr;      // QT_QPA_PLATFORM
  const char* Display = nullptr;         // DISPLAY
  const char* WaylandDisplay = nullptr;  // WAYLAND_DISPLAY
  const char* RuntimeDir = nullptr;      // XDG_RUNTIME_DIR
  const char* SessionType = nullptr;     // XDG_SESSION_TYPE
};

// The environment of this process; call it before any thread starts.
TDisplayEnvironment CurrentDisplayEnvironment();

// Each tries to reach one display and returns why it could not, or an empty
// string when it answered (or when it cannot tell: the toolkit then decides).
struct TDisplayProbes {
  // The value of DISPLAY.
  std::function<std::string(const std::string&)> X11;
  // WAYLAND_DISPLAY ("wayland-0" when not set) and XDG_RUNTIME_DIR.
  std::function<std::string(const std::string&, const char*)> Wayland;
};

// Probes that connect to the display servers' sockets.
TDisplayProbes SocketDisplayProbes();

// One line saying that no display was found and how to get one, or an empty
// string when there is a display or the chosen platform needs none
// (offscreen, vnc, ...). Only Qt's default choice is judged: X11 unless a
// display says otherwise.
std::string MissingDisplayMessage(const TDisplayEnvironment& AEnvironment);

// MissingDisplayMessage, then the displays the toolkit would try (the
// platforms named in QT_QPA_PLATFORM, or its default ones): one line naming
// each display that could not be reached, when none of them can be; an empty
// string when one answers, or a platform is one that is not judged here.
std::string DisplayProblemMessage(const TDisplayEnvironment& AEnvironment,
                                  const TDisplayProbes& AProbes);

}  // namespace rwdemo
