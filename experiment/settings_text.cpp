/*
 * Builds the readable line and the JSON members by plain concatenation. Both take pause and hold
 * from Decimals, which works in integers, so the two forms show the same digits and nothing is
 * rounded.
 */
#include "experiment/settings_text.h"

#include <cstdint>

namespace rwdemo {

namespace {

std::string Count(std::int32_t ACount, const char* AOne, const char* AMany) {
  return std::to_string(ACount) + " " + (ACount == 1 ? AOne : AMany);
}

}  // namespace

std::string Decimals(std::int64_t AUnits, std::int64_t APerOne) {
  std::string text = std::to_string(AUnits / APerOne);
  if (AUnits % APerOne != 0) {
    // Adding APerOne before the text is made keeps the fraction's leading zeros. For 1050 over
    // 1000 the remainder 50 becomes "1050", the first digit is dropped to leave "050", and
    // trimming gives "05", so the result is "1.05". The remainder is not zero here, so a digit is
    // left after trimming.
    std::string fraction = std::to_string(APerOne + AUnits % APerOne).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text += "." + fraction;
  }
  return text;
}

std::string DescribeSettings(const TLabSettings& ASettings) {
  return std::string(LockName(ASettings.Lock)) + ", " +
         Count(ASettings.Readers, "reader", "readers") + ", " +
         Count(ASettings.Writers, "writer", "writers") + ", pause " +
         Decimals(ASettings.Pause.count(), 1000) + " ms, hold " +
         Decimals(ASettings.Hold.count(), 1000) + " ms, " +
         (ASettings.FillEvery ? "fill every " + std::to_string(ASettings.FillEvery->count()) + " ms"
                              : std::string("fill when woken"));
}

std::string SettingsJsonMembers(const TLabSettings& ASettings) {
  // The lock's name goes between the quotes unescaped, so it must hold no quote or backslash.
  return R"("lock": ")" + std::string(LockName(ASettings.Lock)) + R"(", "readers": )" +
         std::to_string(ASettings.Readers) + R"(, "writers": )" +
         std::to_string(ASettings.Writers) + R"(, "pause_ms": )" +
         Decimals(ASettings.Pause.count(), 1000) + R"(, "hold_ms": )" +
         Decimals(ASettings.Hold.count(), 1000) + R"(, "fill_every_ms": )" +
         (ASettings.FillEvery ? std::to_string(ASettings.FillEvery->count()) : "null");
}

}  // namespace rwdemo
