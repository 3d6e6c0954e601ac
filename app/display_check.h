// Whether the program has a display to open its window on, checked before
// the toolkit starts: without one, Qt would abort with a core dump and advice
// that does not help. Reads nothing itself; the caller passes the environment.
#pragma once

#include <string>

namespace rwdemo {

// The values of QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY, each null when
// not set.
struct TDisplayEnvironment {
  const char* QtPlatform = nullptr;
  const char* Display = nullptr;
  const char* WaylandDisplay = nullptr;
};

// The environment of this process; call it before any thread starts.
TDisplayEnvironment CurrentDisplayEnvironment();

// One line saying that no display was found and how to get one, or an empty
// string when there is a display or the chosen platform needs none
// (offscreen, vnc, ...). Only Qt's default choice is judged: X11 unless a
// display says otherwise.
std::string MissingDisplayMessage(const TDisplayEnvironment& AEnvironment);

}  // namespace rwdemo
