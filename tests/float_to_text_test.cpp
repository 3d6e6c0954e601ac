/*
 * Checks FloatToStr against tables of doubles, each with a decimal separator and the exact text
 * expected. One parameterized test makes the comparison; the suites divide the inputs into whole
 * numbers, fractions, the switch between fixed and scientific notation, and extremes with NaN and
 * the infinities. The expected texts carry at most 15 significant digits and no trailing zeros
 * after the separator.
 */
#include "platform/float_to_text.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string_view>

namespace rwdemo {
namespace {

struct TFloatCase {
  double Value;
  const char* Separator;
  const char* Expected;
};

// Names the case in ctest's output by its input, which no two cases share:
// the value's shortest exact text ("-0", "1e+15"), and "_comma" for a comma.
std::ostream& operator<<(std::ostream& AStream, const TFloatCase& ACase) {
  // The shortest text of a double takes at most 24 characters, as in -1.7976931348623157e+308, so
  // 32 always suffice and the error code is not looked at.
  std::array<char, 32> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), ACase.Value).ptr;
  // to_chars writes no terminating null, so the length has to come from its end pointer.
  AStream << std::string_view(text.data(), static_cast<std::size_t>(end - text.data()));
  return AStream << (std::string_view(ACase.Separator) == "," ? "_comma" : "");
}

class FloatToStrTest : public testing::TestWithParam<TFloatCase> {};

TEST_P(FloatToStrTest, WritesTheGeneralFormat) {
  const auto& [value, separator, expected] = GetParam();
  EXPECT_EQ(FloatToStr(value, separator), expected);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Negative zero loses its sign, and zeros before the decimal point stay: 100 must not shrink to 1.
// The separator marks decimals only, so 1000000 with a comma gets no grouping.
INSTANTIATE_TEST_SUITE_P(WholeNumbers, FloatToStrTest,
                         testing::Values(TFloatCase{0.0, ".", "0"}, TFloatCase{-0.0, ".", "0"},
                                         TFloatCase{1.0, ".", "1"}, TFloatCase{-17.0, ",", "-17"},
                                         TFloatCase{-1000.0, ",", "-1000"},
                                         TFloatCase{999.0, ".", "999"},
                                         TFloatCase{100.0, ".", "100"},
                                         TFloatCase{1000000.0, ",", "1000000"}));

// The sum 0.1 + 0.2 is stored as about 0.30000000000000004; rounded to 15 digits and stripped of
// trailing zeros it gives 0.3.
INSTANTIATE_TEST_SUITE_P(Fractions, FloatToStrTest,
                         testing::Values(TFloatCase{0.5, ".", "0.5"}, TFloatCase{0.5, ",", "0,5"},
                                         TFloatCase{-2.25, ".", "-2.25"},
                                         TFloatCase{12.5, ",", "12,5"}, TFloatCase{0.1, ".", "0.1"},
                                         TFloatCase{0.1 + 0.2, ".", "0.3"},
                                         TFloatCase{1.0 / 3.0, ".", "0.333333333333333"},
                                         TFloatCase{2.0 / 3.0, ".", "0.666666666666667"},
                                         TFloatCase{123456.789, ".", "123456.789"},
                                         TFloatCase{0.001, ".", "0.001"}));

// Fixed notation holds for 0.0001 <= |v| < 10^15 after rounding to 15 digits.
INSTANTIATE_TEST_SUITE_P(
    NotationBoundaries, FloatToStrTest,
    testing::Values(TFloatCase{123456789012345.0, ".", "123456789012345"},
                    TFloatCase{999999999999999.0, ".", "999999999999999"},
                    TFloatCase{999999999999999.9, ".", "1E15"}, TFloatCase{1e15, ".", "1E15"},
                    TFloatCase{1234567890123456.0, ".", "1.23456789012346E15"},
                    TFloatCase{0.0001, ".", "0.0001"}, TFloatCase{0.00012345, ".", "0.00012345"},
                    TFloatCase{0.00009999999999999999, ".", "0.0001"},
                    TFloatCase{0.00001, ".", "1E-5"}, TFloatCase{-0.000015, ".", "-1.5E-5"},
                    TFloatCase{0.000015, ",", "1,5E-5"}));

// The smallest denormal shows that 15 digits of the stored value are wanted, not the shortest text
// that reads back, which would be 5E-324.
INSTANTIATE_TEST_SUITE_P(
    Extremes, FloatToStrTest,
    testing::Values(TFloatCase{1e100, ".", "1E100"}, TFloatCase{-2.5e-10, ".", "-2.5E-10"},
                    TFloatCase{1.5e20, ",", "1,5E20"},
                    TFloatCase{std::numeric_limits<double>::max(), ".", "1.79769313486232E308"},
                    TFloatCase{std::numeric_limits<double>::denorm_min(), ".",
                               "4.94065645841247E-324"},
                    TFloatCase{std::numeric_limits<double>::quiet_NaN(), ".", "NAN"},
                    TFloatCase{kInfinity, ".", "INF"}, TFloatCase{-kInfinity, ".", "-INF"}));

}  // namespace
}  // namespace rwdemo
