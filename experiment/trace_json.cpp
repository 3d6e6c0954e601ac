#include "experiment/trace_json.h"

#include <array>
#include <charconv>
#include <string>

namespace rwdemo {

namespace {

// Nanoseconds as microseconds with three decimals, whatever the locale.
std::string Microseconds(std::int64_t ANanoseconds) {
  std::array<char, 40> text{};
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(),
                    static_cast<double>(ANanoseconds) / 1000.0, std::chars_format::fixed, 3);
  return {text.data(), result.ptr};
}

std::string StretchName(std::int32_t ALane, const TStretch& AStretch) {
  switch (AStretch.Kind) {
    case TStretchKind::Waiting:
      return "waiting";
    case TStretchKind::LetIn:
      return "let in";
    case TStretchKind::Inside:
      if (IsWriterLane(ALane)) {
        return "writing fill " + std::to_string(AStretch.Fill);
      }
      return AStretch.Torn ? "reading (torn)" : "reading";
    case TStretchKind::Pausing:
      return "pausing";
    case TStretchKind::Held:
      return "held by the lab";
    case TStretchKind::Off:
      return "off";
    case TStretchKind::Lost:
      return "steps lost";
  }
  return "?";
}

// Each worker's track; 0 is left out, which some viewers take as "no thread".
std::string Track(std::int32_t ALane) { return std::to_string(ALane + 1); }

}  // namespace

void WriteTraceJson(std::ostream& AOut, const TTimeline& ATimeline, std::int64_t AFrom,
                    std::int64_t ATo) {
  AOut << R"({"displayTimeUnit": "ns", "traceEvents": [)" << '\n';
  AOut << R"({"ph": "M", "pid": 1, "name": "process_name", "args": {"name": "rwdemo lab"}})";
  for (std::int32_t lane = 0; lane < kLaneCount; ++lane) {
    AOut << ",\n"
         << R"({"ph": "M", "pid": 1, "tid": )" << Track(lane)
         << R"(, "name": "thread_name", "args": {"name": ")" << LaneName(lane) << R"("}})";
    AOut << ",\n"
         << R"({"ph": "M", "pid": 1, "tid": )" << Track(lane)
         << R"(, "name": "thread_sort_index", "args": {"sort_index": )" << lane << "}}";
    for (const TStretch& stretch : ATimeline.Stretches(lane, AFrom, ATo)) {
      AOut << ",\n"
           << R"({"ph": "X", "pid": 1, "tid": )" << Track(lane) << R"(, "name": ")"
           << StretchName(lane, stretch) << R"(", "cat": "lock", "ts": )"
           << Microseconds(stretch.Begin) << R"(, "dur": )"
           << Microseconds(stretch.End - stretch.Begin) << "}";
    }
  }
  std::int64_t id = 0;
  for (const TLetInLink& link : ATimeline.Links(AFrom, ATo)) {
    ++id;
    AOut << ",\n"
         << R"({"ph": "s", "pid": 1, "tid": )" << Track(link.From)
         << R"(, "name": "let in", "cat": "lock", "id": )" << id << R"(, "ts": )"
         << Microseconds(link.Time) << "}";
    AOut << ",\n"
         << R"({"ph": "f", "bp": "e", "pid": 1, "tid": )" << Track(link.To)
         << R"(, "name": "let in", "cat": "lock", "id": )" << id << R"(, "ts": )"
         << Microseconds(link.Arrive) << "}";
  }
  AOut << "\n]}\n";
}

}  // namespace rwdemo
