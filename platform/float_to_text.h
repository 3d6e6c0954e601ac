// FloatToStr: a double as text in the general format with 15 significant
// digits, the way the display writes every value.
//
// The value is rounded to 15 significant digits and written in its shortest
// form: trailing zeros of the fraction are dropped, and the separator appears
// only where a fractional digit remains. With e the number of digits before
// the point (the value as 0.d1d2... times 10^e), fixed notation is used for
// -3 <= e <= 15; anything else is written as its first digit, the remaining
// digits after the separator if there are any, then "E" and e - 1 with a minus
// sign when negative and never a plus sign ("1.5E-5", "1E15").
// Zero (of either sign) is "0"; NaN and the infinities are "NAN", "INF" and
// "-INF". The result does not depend on the C locale: only ADecimalSeparator
// decides the separator.
#pragma once

#include <string>
#include <string_view>

namespace rwdemo {

inline constexpr int kFloatToStrPrecision = 15;

std::string FloatToStr(double AValue, std::string_view ADecimalSeparator = ".");

}  // namespace rwdemo
