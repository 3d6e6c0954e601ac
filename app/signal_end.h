// TSignalEnd: while it lives, SIGINT, SIGTERM and SIGHUP end a mode without
// a window (--experiment, --search, --replay) at once: a new file still
// being written is removed (the user's old file stays as it was), one line
// on stderr names the signal, and the signal is raised again with its
// default action, so that the process ends as the signal asks and its
// parent sees it (a shell reports 128 plus the signal's number). A SIGHUP
// ignored when it came (nohup) stays ignored. The old actions come back
// when it goes.
#pragma once

#include <array>
#include <csignal>

namespace rwdemo {

class TSignalEnd {
 public:
  TSignalEnd();
  TSignalEnd(const TSignalEnd&) = delete;
  TSignalEnd& operator=(const TSignalEnd&) = delete;
  TSignalEnd(TSignalEnd&&) = delete;
  TSignalEnd& operator=(TSignalEnd&&) = delete;
  ~TSignalEnd();

 private:
  std::array<struct sigaction, 3> FPrevious{};
};

// Writes "rwdemo: SIGTERM: <AWhat>\n" (or the name of ASignal) to stderr,
// with write(2) only: safe in a signal handler.
void WriteSignalLine(int ASignal, const char* AWhat) noexcept;

}  // namespace rwdemo
