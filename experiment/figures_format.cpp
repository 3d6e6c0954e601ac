/*
 * Renders one set of figures either as a padded table or as a single JSON object. Both use the
 * same number formatting, three decimals for milliseconds and one for the rate, so the two outputs
 * show the same digits. Waits that were not measured are optional: the table words or omits them,
 * the JSON writes null.
 */
#include <array>
#include <charconv>
#include <cstdio>
#include <string>

#include "experiment/lab_figures.h"
#include "experiment/settings_text.h"

namespace rwdemo {

namespace {

// AValue with three decimals (a microsecond, for milliseconds) and a point,
// whatever the C locale says: the window's toolkit sets the user's.
std::string Decimal(double AValue, int ADecimals = 3) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), AValue,
                                    std::chars_format::fixed, ADecimals);
  // to_chars writes no terminating zero, so the end pointer it returns sets the length.
  return {text.data(), result.ptr};
}

// A missing wait becomes null, which keeps "nobody waited" apart from a measured wait of 0.000.
std::string WaitJson(const std::optional<TWaitFigures>& AWait) {
  if (!AWait) {
    return "null";
  }
  return R"({"p50": )" + Decimal(AWait->P50Ms) + R"(, "p99": )" + Decimal(AWait->P99Ms) +
         R"(, "max": )" + Decimal(AWait->MaxMs) + "}";
}

}  // namespace

std::string FormatFiguresTable(const TLabFigures& AFigures) {
  std::string table;
  const auto line = [&table](const char* AName, const std::string& AValue) {
    std::array<char, 128> text{};
    // Names are padded to 28 columns so the values line up, and a line is cut at 127 characters.
    // Numbers arrive here already as text, so the locale cannot change their point.
    std::snprintf(text.data(), text.size(), "%-28s %s\n", AName, AValue.c_str());
    table += text.data();
  };
  line("reader passes per second", Decimal(AFigures.ReaderPassesPerSecond, 1));
  line("writer waits", std::to_string(AFigures.WriterWaits) + ", " +
                           std::to_string(AFigures.WriterWaitsOpen) + " still open");
  if (AFigures.WriterWait) {
    line("writer wait, median (ms)", Decimal(AFigures.WriterWait->P50Ms));
    line("writer wait, p99 (ms)", Decimal(AFigures.WriterWait->P99Ms));
    line("writer wait, longest (ms)", Decimal(AFigures.WriterWait->MaxMs));
  } else {
    line("writer wait (ms)", "none: no writer asked");
  }
  if (AFigures.ReaderWait) {
    line("reader wait, median (ms)", Decimal(AFigures.ReaderWait->P50Ms));
    line("reader wait, p99 (ms)", Decimal(AFigures.ReaderWait->P99Ms));
  }
  // The longest reader wait is a field outside the optional, so it is printed even when the median
  // and p99 are not.
  line("longest reader wait (ms)", Decimal(AFigures.ReaderWaitMaxMs));
  line("fills", std::to_string(AFigures.Fills));
  line("torn passes", std::to_string(AFigures.TornPasses));
  line("dropped events", std::to_string(AFigures.DroppedEvents));
  return table;
}

std::string FormatFiguresJson(const TExperimentOptions& ARun, const TLabFigures& AFigures) {
  // The duration is held in microseconds and written in seconds: 3000000 is divided by 1000000 to
  // give 3.
  return R"({"settings": {)" + SettingsJsonMembers(ARun.Settings) + R"(, "seconds": )" +
         Decimals(ARun.Duration.count(), 1'000'000) + R"(}, "reader_passes_per_s": )" +
         Decimal(AFigures.ReaderPassesPerSecond, 1) + R"(, "writer_waits": )" +
         std::to_string(AFigures.WriterWaits) + R"(, "writer_waits_open": )" +
         std::to_string(AFigures.WriterWaitsOpen) + R"(, "writer_wait_ms": )" +
         WaitJson(AFigures.WriterWait) + R"(, "reader_wait_ms": )" + WaitJson(AFigures.ReaderWait) +
         R"(, "reader_wait_max_ms": )" + Decimal(AFigures.ReaderWaitMaxMs) + R"(, "fills": )" +
         std::to_string(AFigures.Fills) + R"(, "torn_passes": )" +
         std::to_string(AFigures.TornPasses) + R"(, "dropped_events": )" +
         std::to_string(AFigures.DroppedEvents) + "}\n";
}

}  // namespace rwdemo
