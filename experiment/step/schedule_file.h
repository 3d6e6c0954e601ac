// TScheduleFile: a schedule file read as it is followed, so that a long one
// never sits whole in memory and a file that is no schedule is refused at
// its first line. Lines longer than kMaxScheduleLine are refused with their
// file:line; the file is a regular file or standard input ("-"), never a
// FIFO or a device that would not end (see TInputFile).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "experiment/step/step_schedule.h"
#include "platform/files.h"

namespace rwdemo {

class TScheduleFile {
 public:
  // The file opened and its head read: or one line, "FILE: cannot read:
  // the system's reason" or "FILE:LINE: what is wrong".
  [[nodiscard]] static std::variant<TScheduleFile, std::string> Open(const std::string& APath);

  // The variant and the shape; no steps.
  [[nodiscard]] const TSchedule& Head() const { return FParser.Head(); }

  // The next step (valid until the next call) and its line; nothing at the
  // end. Returns a line as Open does for a line that is wrong or too long,
  // or a file that cannot be read on.
  struct TStep {
    std::string_view Text;
    int Line = 0;
  };
  [[nodiscard]] std::variant<std::optional<TStep>, std::string> Next();

 private:
  TScheduleFile(std::string APath, TInputFile AInput);

  // The next line into FLine, false at the end; or why not.
  [[nodiscard]] std::variant<bool, std::string> NextLine();

  std::string FPath;
  TInputFile FInput;
  TScheduleParser FParser;
  // Read but not yet taken as lines: FBuffer from FStart on.
  std::string FBuffer;
  std::size_t FStart = 0;
  bool FEnded = false;
  std::string FLine;
};

}  // namespace rwdemo
