// x11_window_tool: what the scripts that run the program on an X server need
// from X beyond xdotool. Every wait listens for X events; none polls.
//
//   x11_window_tool wait-mapped PID SECONDS
//       Waits until a top-level window of process PID (_NET_WM_PID) is
//       viewable and prints its id; under a window manager that reparents
//       it into a frame, the program's own window, not the frame. Fails
//       after SECONDS.
//   x11_window_tool close WINDOW
//       Asks WINDOW to close with the WM_DELETE_WINDOW message that a window
//       manager sends for its close button (xdotool's windowclose destroys
//       the window instead, which no user can do).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

using TDisplay = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// Windows may vanish between listing and asking; that is not an error here.
int IgnoreXError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

// The one 32-bit value of AWindow's property AName, if it holds one of type
// AType. Xlib hands 32-bit properties back as longs.
std::optional<unsigned long> SingleValueProperty(Display* ADisplay, Window AWindow,
                                                 const char* AName, Atom AType) {
  const Atom property = XInternAtom(ADisplay, AName, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<unsigned long> value;
  if (XGetWindowProperty(ADisplay, AWindow, property, 0, 1, False, AType, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    if (type == AType && format == 32 && count == 1) {
      value = *reinterpret_cast<unsigned long*>(data);
    }
    XFree(data);
  }
  return value;
}

std::optional<unsigned long> WindowPid(Display* ADisplay, Window AWindow) {
  return SingleValueProperty(ADisplay, AWindow, "_NET_WM_PID", XA_CARDINAL);
}

// Searches the whole tree, since a window manager puts each top-level window
// into a frame of its own, and listens to every window it passes: a window
// mapped inside a frame is reported to the frame, not to the root.
std::optional<Window> FindViewableWindow(Display* ADisplay, Window AParent, unsigned long APid) {
  XSelectInput(ADisplay, AParent, SubstructureNotifyMask);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(ADisplay, AParent, &root, &parent, &children, &count) == 0) {
    return std::nullopt;
  }
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(ADisplay, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      continue;
    }
    if (WindowPid(ADisplay, children[i]) == APid) {
      found = children[i];
    } else {
      found = FindViewableWindow(ADisplay, children[i], APid);
    }
  }
  if (children != nullptr) {
    XFree(children);
  }
  return found;
}

// Blocks until an X event arrives and drains the queue; false once the
// deadline has passed. The caller looks again after each wake-up.
bool AwaitEvents(Display* ADisplay, std::chrono::steady_clock::time_point ADeadline) {
  while (XPending(ADisplay) == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        ADeadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return false;
    }
    pollfd connection{ConnectionNumber(ADisplay), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
  XEvent event;
  while (XPending(ADisplay) != 0) {
    XNextEvent(ADisplay, &event);
  }
  return true;
}

std::chrono::steady_clock::time_point DeadlineIn(int ASeconds) {
  return std::chrono::steady_clock::now() + std::chrono::seconds(ASeconds);
}

int WaitMapped(Display* ADisplay, unsigned long APid, int ASeconds) {
  const auto deadline = DeadlineIn(ASeconds);
  // Each search listens first, then looks: a window mapped in between is
  // still seen on the next round.
  for (;;) {
    const auto window = FindViewableWindow(ADisplay, DefaultRootWindow(ADisplay), APid);
    XSync(ADisplay, False);
    if (window) {
      std::printf("%lu\n", *window);
      return EXIT_SUCCESS;
    }
    if (!AwaitEvents(ADisplay, deadline)) {
      std::fprintf(stderr, "no viewable window of process %lu\n", APid);
      return EXIT_FAILURE;
    }
  }
}

int Close(Display* ADisplay, Window AWindow) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = AWindow;
  event.xclient.message_type = XInternAtom(ADisplay, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(ADisplay, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  if (XSendEvent(ADisplay, AWindow, False, NoEventMask, &event) == 0) {
    std::fprintf(stderr, "could not send WM_DELETE_WINDOW\n");
    return EXIT_FAILURE;
  }
  XSync(ADisplay, False);
  return EXIT_SUCCESS;
}

int Usage() {
  std::fprintf(stderr,
               "usage: x11_window_tool wait-mapped PID SECONDS\n"
               "       x11_window_tool close WINDOW\n");
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    return Usage();
  }
  const std::string command = argv[1];
  const TDisplay display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) {
    std::fprintf(stderr, "cannot open display\n");
    return EXIT_FAILURE;
  }
  XSetErrorHandler(IgnoreXError);
  if (command == "wait-mapped" && argc == 4) {
    return WaitMapped(display.get(), std::stoul(argv[2]), std::stoi(argv[3]));
  }
  if (command == "close" && argc == 3) {
    return Close(display.get(), static_cast<Window>(std::stoul(argv[2], nullptr, 0)));
  }
  return Usage();
}
