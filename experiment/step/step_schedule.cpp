#include "experiment/step/step_schedule.h"

#include <charconv>
#include <sstream>

#include "experiment/output_file.h"

namespace rwdemo {

namespace {

constexpr std::string_view kHeader = "rwdemo schedule 1";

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
  const auto [stop, error] = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
  if (error != std::errc{} || stop == AText.data()) {
    return std::nullopt;
  }
  AText.remove_prefix(static_cast<std::size_t>(stop - AText.data()));
  if (!AText.starts_with(' ')) {
    return std::nullopt;
  }
  AText.remove_prefix(1);
  for (const std::string_view word : {AMany, AOne}) {
    if (AText.starts_with(word)) {
      return AText.substr(word.size());
    }
  }
  return std::nullopt;
}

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
  if (!(words >> thread >> function >> operation) || (words >> extra) ||
      operation.find('.') == std::string::npos) {
    return "not a step (THREAD FUNCTION OBJECT.OPERATION): " + std::string(ALine);
  }
  int number = -1;
  const auto [stop, error] =
      std::from_chars(thread.data() + 1, thread.data() + thread.size(), number);
  const bool known = thread.size() == 2 && error == std::errc{} &&
                     stop == thread.data() + thread.size() &&
                     ((thread[0] == 'R' && number < AShape.Readers) ||
                      (thread[0] == 'W' && number < AShape.Writers));
  if (!known) {
    return "no thread " + thread + " in a run of " + ShapeText(AShape);
  }
  return {};
}

}  // namespace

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

std::variant<TSchedule, std::string> ParseSchedule(std::string_view AText, std::string_view AName) {
  TSchedule schedule;
  int lineNumber = 0;
  int field = 0;  // the header, the variant, the shape, then steps
  auto refuse = [&](const std::string& AWhy) {
    return std::string(AName) + ":" + std::to_string(lineNumber) + ": " + AWhy;
  };
  while (!AText.empty() || field < 3) {
    ++lineNumber;
    if (AText.empty()) {
      return refuse(field == 0   ? "empty: no \"" + std::string(kHeader) + "\" line"
                    : field == 1 ? "ends before its \"variant NAME\" line"
                                 : "ends before its \"shape R readers, W writers, P passes\" line");
    }
    const std::size_t end = AText.find('\n');
    const std::string_view line = Trimmed(AText.substr(0, end));
    AText.remove_prefix(end == std::string_view::npos ? AText.size() : end + 1);
    if (line.empty() || line.starts_with('#')) {
      continue;
    }
    switch (field++) {
      case 0:
        if (line != kHeader) {
          return refuse(line.starts_with("rwdemo schedule ")
                            ? "a schedule of another version: " + std::string(line)
                            : "not a schedule: the first line must be \"" + std::string(kHeader) +
                                  "\"");
        }
        break;
      case 1:
        if (!line.starts_with("variant ")) {
          return refuse("expected \"variant NAME\", not: " + std::string(line));
        }
        schedule.Variant = Trimmed(line.substr(8));
        if (FindStepVariant(schedule.Variant) == nullptr) {
          return refuse("no variant named " + schedule.Variant);
        }
        break;
      case 2: {
        const std::optional<TStepShape> shape =
            line.starts_with("shape ") ? ShapeFrom(line.substr(6)) : std::nullopt;
        if (!shape) {
          return refuse("expected \"shape R readers, W writers, P passes\", not: " +
                        std::string(line));
        }
        if (const std::string why = ShapeRefusal(*shape); !why.empty()) {
          return refuse(why);
        }
        schedule.Shape = *shape;
        break;
      }
      default:
        if (const std::string why = StepRefusal(line, schedule.Shape); !why.empty()) {
          return refuse(why);
        }
        schedule.Steps.emplace_back(line);
        schedule.Lines.push_back(lineNumber);
        break;
    }
  }
  return schedule;
}

std::optional<TReplayStop> FollowSteps(TStepRun& ARun, const std::vector<std::string>& ASteps,
                                       const std::function<void(int)>& AAfter) {
  for (std::size_t step = 0; step < ASteps.size(); ++step) {
    const std::string& text = ASteps[step];
    const std::string name = text.substr(0, text.find(' '));
    const int thread = ARun.ThreadFromName(name);
    if (!ARun.CanTake(thread)) {
      return TReplayStop{step, name + " is not ready"};
    }
    if (const std::string pending = ARun.PendingText(thread); pending != text) {
      return TReplayStop{step, "its next step is " + pending};
    }
    ARun.Take(thread);
    if (AAfter) {
      AAfter(thread);
    }
  }
  return std::nullopt;
}

}  // namespace rwdemo
