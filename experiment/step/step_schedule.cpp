/*
 * Turns a schedule into text, reads such text back, and replays its steps on a run. The parser
 * takes one line at a time and moves through header, variant and shape before it accepts steps,
 * since a step's thread can be checked only against a known shape. Parsing checks a step's form
 * and thread; whether the step fits is found out in the replay, by comparing it with what the
 * thread is about to do. The parser reports trouble as a non-empty string, the replay as a filled
 * optional.
 */
#include "experiment/step/step_schedule.h"

#include <charconv>
#include <sstream>

#include "experiment/output_file.h"
#include "platform/excerpt.h"

namespace rwdemo {

namespace {

constexpr std::string_view kHeader = "rwdemo schedule 1";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view ALine) {
  while (!ALine.empty() && (ALine.back() == '\r' || ALine.back() == ' ' || ALine.back() == '\t')) {
    ALine.remove_suffix(1);
  }
  while (!ALine.empty() && (ALine.front() == ' ' || ALine.front() == '\t')) {
    ALine.remove_prefix(1);
  }
  return ALine;
}

// "N word" or "N words" at the start of AText, the number into AValue;
// what follows, or nullopt.
std::optional<std::string_view> Counted(std::string_view AText, std::string_view AOne,
                                        std::string_view AMany, int& AValue) {
  // No leading space or plus sign is accepted, and a number too large for an int is an error. A
  // minus sign does pass, so the range is left to ShapeRefusal.
  const auto [stop, error] = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
  if (error != std::errc{} || stop == AText.data()) {
    return std::nullopt;
  }
  AText.remove_prefix(static_cast<std::size_t>(stop - AText.data()));
  if (!AText.starts_with(' ')) {
    return std::nullopt;
  }
  AText.remove_prefix(1);
  // The plural is tried first because the singular is its beginning: "reader" would match
  // "readers" and leave an "s" behind. The count and the form need not agree, so "1 readers" is
  // read too.
  for (const std::string_view word : {AMany, AOne}) {
    if (AText.starts_with(word)) {
      return AText.substr(word.size());
    }
  }
  return std::nullopt;
}

// For "2 readers, 1 writer, 3 passes" each call to Counted hands back the text from the next comma
// on, and substr(2) skips the comma and space. Text left after the passes refuses the line.
std::optional<TStepShape> ShapeFrom(std::string_view AText) {
  TStepShape shape;
  auto rest = Counted(AText, "reader", "readers", shape.Readers);
  if (!rest || !rest->starts_with(", ")) {
    return std::nullopt;
  }
  rest = Counted(rest->substr(2), "writer", "writers", shape.Writers);
  if (!rest || !rest->starts_with(", ")) {
    return std::nullopt;
  }
  rest = Counted(rest->substr(2), "pass", "passes", shape.Passes);
  if (!rest || !rest->empty()) {
    return std::nullopt;
  }
  return shape;
}

// Why ALine is not a step of a run of AShape, or empty.
std::string StepRefusal(std::string_view ALine, const TStepShape& AShape) {
  std::istringstream words{std::string(ALine)};
  std::string thread;
  std::string function;
  std::string operation;
  std::string extra;
  // The fourth read has to fail, otherwise the line has a word too many.
  if (!(words >> thread >> function >> operation) || (words >> extra) ||
      operation.find('.') == std::string::npos) {
    return "not a step (THREAD FUNCTION OBJECT.OPERATION): " + Excerpt(ALine);
  }
  // The name has at least one character here, so starting at the second is in range; a lone "R"
  // leaves nothing to read and gives an error. A known name is a letter and one digit, and the
  // digit must be below its count: with one writer, W0 passes and W1 does not.
  int number = -1;
  const auto [stop, error] =
      std::from_chars(thread.data() + 1, thread.data() + thread.size(), number);
  const bool known = thread.size() == 2 && error == std::errc{} &&
                     stop == thread.data() + thread.size() &&
                     ((thread[0] == 'R' && number < AShape.Readers) ||
                      (thread[0] == 'W' && number < AShape.Writers));
  if (!known) {
    return "no thread " + Excerpt(thread) + " in a run of " + ShapeText(AShape);
  }
  return {};
}

}  // namespace

// The plural is written for any count, which the parser accepts, so the text can be read back.
std::string ScheduleText(const TSchedule& ASchedule) {
  std::string text = std::string(kHeader) + "\nvariant " + ASchedule.Variant + "\nshape " +
                     std::to_string(ASchedule.Shape.Readers) + " readers, " +
                     std::to_string(ASchedule.Shape.Writers) + " writers, " +
                     std::to_string(ASchedule.Shape.Passes) + " passes\n";
  for (const std::string& step : ASchedule.Steps) {
    text += step + "\n";
  }
  return text;
}

std::string SaveSchedule(const std::filesystem::path& APath, const TSchedule& ASchedule) {
  return WriteOutputFile(APath, [&](std::ostream& AOut) { AOut << ScheduleText(ASchedule); });
}

std::string TScheduleParser::Refusal(const std::string& AWhy) const {
  return Excerpt(FName) + ":" + std::to_string(FLine) + ": " + AWhy;
}

// FField tells which head line is due and moves on just when one is accepted; from 3 on it stays,
// and each further line is a step. Blank lines and comments count in FLine, so refusals point to
// the real line, but they leave FField as it is.
std::string TScheduleParser::Feed(std::string_view ALine) {
  ++FLine;
  // Cleared on each call, so a step is present only right after a step line.
  FStep = {};
  // The mark has to go before the comparison with the header, which is exact.
  if (FLine == 1 && ALine.starts_with(kByteOrderMark)) {
    ALine.remove_prefix(kByteOrderMark.size());
  }
  const std::string_view line = Trimmed(ALine);
  if (line.empty() || line.starts_with('#')) {
    return {};
  }
  switch (FField) {
    case 0:
      if (line != kHeader) {
        return Refusal(line.starts_with("rwdemo schedule ")
                           ? "a schedule of another version: " + Excerpt(line)
                           : "not a schedule: the first line must be \"" + std::string(kHeader) +
                                 "\"");
      }
      break;
    case 1:
      if (!line.starts_with("variant ")) {
        return Refusal("expected \"variant NAME\", not: " + Excerpt(line));
      }
      // The 8 is the length of "variant " and lets the name be trimmed again, in case more spaces
      // came before it.
      FHead.Variant = Trimmed(line.substr(8));
      if (FindStepVariant(FHead.Variant) == nullptr) {
        return Refusal("no variant named " + Excerpt(FHead.Variant));
      }
      break;
    case 2: {
      const std::optional<TStepShape> shape =
          line.starts_with("shape ") ? ShapeFrom(line.substr(6)) : std::nullopt;
      if (!shape) {
        return Refusal("expected \"shape R readers, W writers, P passes\", not: " + Excerpt(line));
      }
      if (const std::string why = ShapeRefusal(*shape); !why.empty()) {
        return Refusal(why);
      }
      FHead.Shape = *shape;
      break;
    }
    default:
      if (const std::string why = StepRefusal(line, FHead.Shape); !why.empty()) {
        return Refusal(why);
      }
      FStep = line;
      return {};
  }
  ++FField;
  return {};
}

std::string TScheduleParser::Finish() {
  if (HeadRead()) {
    return {};
  }
  ++FLine;
  return Refusal(FField == 0   ? "empty: no \"" + std::string(kHeader) + "\" line"
                 : FField == 1 ? "ends before its \"variant NAME\" line"
                               : "ends before its \"shape R readers, W writers, P passes\" line");
}

std::variant<TSchedule, std::string> ParseSchedule(std::string_view AText, std::string_view AName) {
  TScheduleParser parser(AName);
  std::vector<std::string> steps;
  std::vector<int> lines;
  while (!AText.empty()) {
    const std::size_t end = AText.find('\n');
    if (std::string why = parser.Feed(AText.substr(0, end)); !why.empty()) {
      return why;
    }
    // Without a final newline the rest of the text is the last line. With one, the text is empty
    // afterwards and no extra blank line is fed.
    AText.remove_prefix(end == std::string_view::npos ? AText.size() : end + 1);
    if (!parser.Step().empty()) {
      steps.emplace_back(parser.Step());
      // Steps and Lines grow together, so an index into one fits the other.
      lines.push_back(parser.Line());
    }
  }
  if (std::string why = parser.Finish(); !why.empty()) {
    return why;
  }
  TSchedule schedule = parser.Head();
  schedule.Steps = std::move(steps);
  schedule.Lines = std::move(lines);
  return schedule;
}

// The run is left untouched unless the step is taken. An unknown name becomes thread -1, which
// CanTake refuses, so it too is reported as not ready. The whole text must equal the pending step,
// so a thread that now stands at another operation stops the replay.
std::optional<std::string> TakeStep(TStepRun& ARun, std::string_view AText) {
  const std::string name(AText.substr(0, AText.find(' ')));
  const int thread = ARun.ThreadFromName(name);
  if (!ARun.CanTake(thread)) {
    return name + " is not ready";
  }
  if (const std::string pending = ARun.PendingText(thread); pending != AText) {
    return "its next step is " + pending;
  }
  ARun.Take(thread);
  return std::nullopt;
}

// Stops at the first step that does not fit and returns its index, counted from 0; the steps
// before it stay taken. AAfter may be empty, and otherwise gets the thread's index after each
// step.
std::optional<TReplayStop> FollowSteps(TStepRun& ARun, const std::vector<std::string>& ASteps,
                                       const std::function<void(int)>& AAfter) {
  for (std::size_t step = 0; step < ASteps.size(); ++step) {
    if (std::optional<std::string> why = TakeStep(ARun, ASteps[step])) {
      return TReplayStop{step, std::move(*why)};
    }
    if (AAfter) {
      AAfter(ARun.ThreadFromName(ASteps[step].substr(0, ASteps[step].find(' '))));
    }
  }
  return std::nullopt;
}

}  // namespace rwdemo
