/*
 * Cuts a file into lines through a small buffer and feeds them to the parser. Open reads until the
 * parser has its head; Next goes on from the same buffer and returns one step at a time. A failure
 * travels up as the string in each variant.
 */
#include "experiment/step/schedule_file.h"

#include <array>
#include <system_error>
#include <utility>

#include "platform/excerpt.h"

namespace rwdemo {

TScheduleFile::TScheduleFile(std::string APath, TInputFile AInput)
    : FPath(std::move(APath)), FInput(std::move(AInput)), FParser(FPath) {}

std::variant<TScheduleFile, std::string> TScheduleFile::Open(const std::string& APath) {
  auto opened = TInputFile::Open(APath);
  if (const auto* why = std::get_if<std::string>(&opened)) {
    return Excerpt(APath) + ": cannot read: " + *why;
  }
  TScheduleFile file(APath, std::move(std::get<TInputFile>(opened)));
  while (!file.FParser.HeadRead()) {
    auto line = file.NextLine();
    if (auto* why = std::get_if<std::string>(&line)) {
      return std::move(*why);
    }
    // When the file ends before the head is complete, Finish is asked for the reason. The loop
    // ends only with a complete head or a reason.
    std::string why = std::get<bool>(line) ? file.FParser.Feed(file.FLine) : file.FParser.Finish();
    if (!why.empty()) {
      return why;
    }
  }
  return file;
}

std::variant<std::optional<TScheduleFile::TStep>, std::string> TScheduleFile::Next() {
  for (;;) {
    auto line = NextLine();
    if (auto* why = std::get_if<std::string>(&line)) {
      return std::move(*why);
    }
    if (!std::get<bool>(line)) {
      return std::nullopt;
    }
    if (std::string why = FParser.Feed(FLine); !why.empty()) {
      return why;
    }
    // A line that gives no step is passed over.
    if (!FParser.Step().empty()) {
      return TStep{FParser.Step(), FParser.Line()};
    }
  }
}

std::variant<bool, std::string> TScheduleFile::NextLine() {
  constexpr std::size_t kChunk = 4096;
  for (;;) {
    const std::size_t end = FBuffer.find('\n', FStart);
    const std::size_t length = (end == std::string::npos ? FBuffer.size() : end) - FStart;
    // Tested even when no newline has been found yet, so an endless line is refused instead of
    // growing the buffer. The parser has not been fed this line, hence the + 1.
    if (length > kMaxScheduleLine) {
      return Excerpt(FPath) + ":" + std::to_string(FParser.Line() + 1) + ": a line longer than " +
             std::to_string(kMaxScheduleLine) + " bytes";
    }
    // A last line without a newline still counts as a line. After a final newline FStart equals
    // the buffer's size, so no extra empty line follows.
    if (end != std::string::npos || (FEnded && FStart < FBuffer.size())) {
      FLine.assign(FBuffer, FStart, length);
      FStart += length + (end == std::string::npos ? 0 : 1);
      return true;
    }
    if (FEnded) {
      return false;
    }
    FBuffer.erase(0, FStart);
    FStart = 0;
    std::array<char, kChunk> chunk{};
    try {
      const std::size_t read = FInput.Read(chunk);
      FEnded = read == 0;
      FBuffer.append(chunk.data(), read);
    } catch (const std::system_error& error) {
      return Excerpt(FPath) + ": cannot read: " + error.code().message();
    }
  }
}

}  // namespace rwdemo
