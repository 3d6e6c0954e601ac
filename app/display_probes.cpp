// The probes behind SocketDisplayProbes: each connects to the socket a
// display server listens on, as the toolkit's client library would, and
// closes it again without a word of protocol.
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "app/display_check.h"
#include "app/unique_fd.h"

namespace rwdemo {

namespace {

// A display that does not answer at once is given this long; one that still
// has not answered is left to the toolkit.
constexpr int kTcpTimeoutMs = 5000;

bool ConnectsToLocalSocket(std::string_view APath, bool AAbstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = AAbstract ? 1 : 0;
  if (APath.size() + offset >= sizeof(address.sun_path)) {
    return true;  // not a name this check can try; the toolkit will
  }
  APath.copy(address.sun_path + offset, APath.size());
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + APath.size());
  const TUniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.Get() < 0) {
    return true;
  }
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API
  return ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

// Empty when the host's port takes a connection, or does not say within the
// timeout; else why not.
std::string TcpProblem(const std::string& AHost, int APort) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int error = ::getaddrinfo(AHost.c_str(), std::to_string(APort).c_str(), &hints, &found);
      error != 0) {
    return "unknown host " + AHost + ": " + ::gai_strerror(error);
  }
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
  std::string problem;
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    const TUniqueFd socket(
        ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.Get() < 0) {
      continue;
    }
    int error = 0;
    if (::connect(socket.Get(), address->ai_addr, address->ai_addrlen) != 0) {
      error = errno;
      if (error == EINPROGRESS) {
        pollfd waiting{socket.Get(), POLLOUT, 0};
        if (::poll(&waiting, 1, kTcpTimeoutMs) != 1) {
          return {};
        }
        socklen_t size = sizeof(error);
        ::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &size);
      }
    }
    if (error == 0) {
      return {};
    }
    problem = "no X server answers on " + AHost + " port " + std::to_string(APort) + ": " +
              std::generic_category().message(error);
  }
  return problem;
}

// The display number of "[host]:number[.screen]", after the last colon.
std::optional<int> DisplayNumber(std::string_view ANumber) {
  ANumber = ANumber.substr(0, ANumber.find('.'));
  if (ANumber.empty() || ANumber.size() > 5 ||
      ANumber.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::stoi(std::string(ANumber));
}

std::string X11Problem(const std::string& ADisplay) {
  std::string_view name(ADisplay);
  bool tcpOnly = false;
  if (name.starts_with("unix/")) {
    name.remove_prefix(5);
  } else if (name.starts_with("tcp/")) {
    name.remove_prefix(4);
    tcpOnly = true;
  }
  const std::size_t colon = name.rfind(':');
  // A socket path, DECnet ("host::0") or another protocol: left to the toolkit.
  if (name.find('/') != std::string_view::npos ||
      (colon != std::string_view::npos && colon > 0 && name[colon - 1] == ':')) {
    return {};
  }
  const std::string prefix = "cannot open X display " + ADisplay + " (";
  const std::optional<int> number =
      colon == std::string_view::npos ? std::nullopt : DisplayNumber(name.substr(colon + 1));
  if (!number) {
    return prefix + "not a display name)";
  }
  std::string host(name.substr(0, colon));
  if (!tcpOnly && (host.empty() || host == "unix")) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(*number);
    if (ConnectsToLocalSocket(path, true) || ConnectsToLocalSocket(path, false)) {
      return {};
    }
    return prefix + "no X server listens at " + path + ")";
  }
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const std::string problem = TcpProblem(host, 6000 + *number);
  return problem.empty() ? std::string() : prefix + problem + ")";
}

std::string WaylandProblem(const std::string& AName, const char* ARuntimeDir) {
  const std::string prefix = "cannot open Wayland display " + AName + " (";
  std::string path = AName;
  if (!AName.starts_with('/')) {
    if (ARuntimeDir == nullptr || *ARuntimeDir == '\0') {
      return prefix + "XDG_RUNTIME_DIR is not set)";
    }
    path = std::string(ARuntimeDir) + "/" + AName;
  }
  if (ConnectsToLocalSocket(path, false)) {
    return {};
  }
  return prefix + "no compositor listens at " + path + ")";
}

}  // namespace

TDisplayProbes SocketDisplayProbes() { return {X11Problem, WaylandProblem}; }

}  // namespace rwdemo
