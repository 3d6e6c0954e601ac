#include "experiment/trace_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "experiment/settings_text.h"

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

// The slice's name, one of a fixed few, and its args.
std::pair<const char*, std::string> NameAndArgs(std::int32_t ALane, const TStretch& AStretch) {
  switch (AStretch.Kind) {
    case TStretchKind::Waiting:
      return {"waiting", ""};
    case TStretchKind::LetIn:
      return {"let in", ""};
    case TStretchKind::Inside:
      if (IsWriterLane(ALane)) {
        return {"writing", R"({"fill": )" + std::to_string(AStretch.Fill) + "}"};
      }
      return {"reading", AStretch.Torn ? R"({"torn": true})" : R"({"torn": false})"};
    case TStretchKind::Pausing:
      return {"pausing", ""};
    case TStretchKind::Held:
      return {"held by the lab", ""};
    case TStretchKind::Off:
      return {"off", ""};
    case TStretchKind::Lost:
      return {"steps lost", ""};
  }
  return {"?", ""};
}

// Each worker's track; 0 is left out, which some viewers take as "no thread".
std::string Track(std::int32_t ALane) { return std::to_string(ALane + 1); }

// The let-in arrows as flow ids on the slices themselves. Perfetto's JSON
// import binds a flow given on an "X" event ("bind_id" with "flow_out" or
// "flow_in") to that event's own slice, whatever else begins or ends at its
// time; one "flow_out" id may end in several "flow_in" slices, each an
// arrow from the one slice. ("s" and "f" events bind to whichever slice
// encloses their time, and a leaving is exactly where two slices meet.) The
// arrow leaves the slice that ended at the leaving (the worker inside, or
// steps lost) and ends in the "let in" slice that began there; a slice that
// lets others in is never a "let in" slice, so each carries one id at most.
bool EndsAtLeaving(const TStretch& AStretch) {
  return AStretch.Kind == TStretchKind::Inside || AStretch.Kind == TStretchKind::Lost;
}

// Each slice's flow id, lane by lane (0: none); only arrows whose both
// slices are in the trace.
std::vector<std::vector<std::int64_t>> FlowIds(const std::vector<std::vector<TStretch>>& ALanes,
                                               const std::vector<TLetInLink>& ALinks) {
  // A slice by its lane and its end (a leaving) or its beginning (a let-in).
  using TKey = std::pair<std::int32_t, std::int64_t>;
  std::map<TKey, std::size_t> leavings;
  std::map<TKey, std::size_t> letIns;
  std::vector<std::vector<std::int64_t>> ids;
  for (std::int32_t lane = 0; lane < kLaneCount; ++lane) {
    const std::vector<TStretch>& stretches = ALanes[static_cast<std::size_t>(lane)];
    ids.emplace_back(stretches.size(), 0);
    for (std::size_t index = 0; index < stretches.size(); ++index) {
      if (EndsAtLeaving(stretches[index])) {
        leavings.insert_or_assign({lane, stretches[index].End}, index);
      } else if (stretches[index].Kind == TStretchKind::LetIn) {
        letIns.insert_or_assign({lane, stretches[index].Begin}, index);
      }
    }
  }
  std::int64_t last = 0;
  for (const TLetInLink& link : ALinks) {
    const auto from = leavings.find({link.From, link.Time});
    const auto to = letIns.find({link.To, link.Time});
    if (from == leavings.end() || to == letIns.end()) {
      continue;
    }
    std::int64_t& out = ids[static_cast<std::size_t>(link.From)][from->second];
    if (out == 0) {
      out = ++last;
    }
    ids[static_cast<std::size_t>(link.To)][to->second] = out;
  }
  return ids;
}

}  // namespace

void WriteTraceJson(std::ostream& AOut, const TTimeline& ATimeline, const TLabSettings& ASettings,
                    std::int64_t AFrom, std::int64_t ATo) {
  std::vector<std::vector<TStretch>> lanes;
  lanes.reserve(kLaneCount);
  for (std::int32_t lane = 0; lane < kLaneCount; ++lane) {
    lanes.push_back(ATimeline.Stretches(lane, AFrom, ATo));
  }
  const std::vector<std::vector<std::int64_t>> flowIds =
      FlowIds(lanes, ATimeline.Links(AFrom, ATo));

  AOut << R"({"displayTimeUnit": "ns", "traceEvents": [)" << '\n';
  AOut << R"({"ph": "M", "pid": 1, "name": "process_name", "args": {"name": "rwdemo lab: )"
       << DescribeSettings(ASettings) << R"(", )" << SettingsJsonMembers(ASettings) << "}}";
  for (std::int32_t lane = 0; lane < kLaneCount; ++lane) {
    const std::vector<TStretch>& stretches = lanes[static_cast<std::size_t>(lane)];
    if (std::ranges::all_of(stretches, [](const TStretch& AStretch) {
          return AStretch.Kind == TStretchKind::Off;
        })) {
      continue;
    }
    AOut << ",\n"
         << R"({"ph": "M", "pid": 1, "tid": )" << Track(lane)
         << R"(, "name": "thread_name", "args": {"name": ")" << LaneName(lane) << R"("}})";
    AOut << ",\n"
         << R"({"ph": "M", "pid": 1, "tid": )" << Track(lane)
         << R"(, "name": "thread_sort_index", "args": {"sort_index": )" << lane << "}}";
    for (std::size_t index = 0; index < stretches.size(); ++index) {
      const TStretch& stretch = stretches[index];
      const auto [name, args] = NameAndArgs(lane, stretch);
      AOut << ",\n"
           << R"({"ph": "X", "pid": 1, "tid": )" << Track(lane) << R"(, "name": ")" << name
           << R"(", "cat": "lock", "ts": )" << Microseconds(stretch.Begin) << R"(, "dur": )"
           << Microseconds(stretch.End - stretch.Begin);
      if (!args.empty()) {
        AOut << R"(, "args": )" << args;
      }
      if (const std::int64_t id = flowIds[static_cast<std::size_t>(lane)][index]; id != 0) {
        AOut << R"(, "bind_id": )" << id
             << (EndsAtLeaving(stretch) ? R"(, "flow_out": true)" : R"(, "flow_in": true)");
      }
      AOut << "}";
    }
  }
  AOut << "\n]}\n";
}

}  // namespace rwdemo
