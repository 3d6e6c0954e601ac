// The lab's settings written out, in the same words wherever they appear:
// one line for people (the table's head, the trace's process name) and JSON
// members for scripts (the figures' "settings", the trace's metadata).
#pragma once

#include <cstdint>
#include <string>

#include "experiment/lab_settings.h"

namespace rwdemo {

// "writer-first, 10 readers, 1 writer, pause 10 ms, hold 0 ms, fill every
// 100 ms" ("fill when woken" without a period).
[[nodiscard]] std::string DescribeSettings(const TLabSettings& ASettings);

// "\"lock\": \"writer-first\", \"readers\": 10, \"writers\": 1,
// \"pause_ms\": 10, \"hold_ms\": 0, \"fill_every_ms\": 100": the members,
// without braces, fill_every_ms null without a period.
[[nodiscard]] std::string SettingsJsonMembers(const TLabSettings& ASettings);

// AUnits / APerOne (a power of ten; neither negative) in decimals, with no
// trailing zeros: Decimals(250, 1000) is "0.25", Decimals(2000, 1000) "2".
[[nodiscard]] std::string Decimals(std::int64_t AUnits, std::int64_t APerOne);

}  // namespace rwdemo
