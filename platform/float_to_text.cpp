/*
 * Writes a double as short decimal text. NaN, infinity and zero are answered at once; other values
 * are rounded to a digit string and an exponent, and the exponent then picks fixed or scientific
 * layout. Rounding works on the absolute value, so the sign is written separately.
 */
#include "platform/float_to_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace rwdemo {

namespace {

// Fixed notation runs from 0.0001 (e = -3) to just below 10^15 (e = 15).
constexpr int kLowestFixedExponent = -3;
constexpr int kHighestFixedExponent = 15;

// For example, 1234.5 is held as Digits "12345" with Exponent 4.
struct TDecimal {
  std::string Digits;  // significant digits, no trailing zeros, at least one
  int Exponent = 0;    // e: the value is 0.Digits times 10^e
};

// Rounds |AValue| (finite, not zero) to 15 significant digits. to_chars
// rounds correctly and ignores the C locale, unlike printf.
TDecimal RoundToSignificantDigits(double AValue) {
  // "d.dddddddddddddde-ddd" with 14 digits after the point.
  std::array<char, 32> text{};
  // The precision counts only digits after the point, hence one less than the significant digits
  // wanted.
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), std::fabs(AValue),
                                          std::chars_format::scientific, kFloatToStrPrecision - 1);
  if (error != std::errc{}) {
    throw std::system_error(std::make_error_code(error), "FloatToStr");
  }
  const std::string_view scientific(text.data(), static_cast<std::size_t>(end - text.data()));
  const std::size_t exponentAt = scientific.find('e');

  TDecimal decimal;
  decimal.Digits.reserve(kFloatToStrPrecision);
  for (const char c : scientific.substr(0, exponentAt)) {
    if (c != '.') {
      decimal.Digits.push_back(c);
    }
  }
  while (decimal.Digits.size() > 1 && decimal.Digits.back() == '0') {
    decimal.Digits.pop_back();
  }
  std::string_view exponentText = scientific.substr(exponentAt + 1);
  // from_chars accepts a minus sign but no plus sign, so "+03" must lose its plus first.
  if (exponentText.front() == '+') {
    exponentText.remove_prefix(1);
  }
  int scientificExponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(),
                  scientificExponent);
  // Moving the point before the first digit raises the exponent by one: 5e-02 becomes 0.5 times
  // 10^-1.
  decimal.Exponent = scientificExponent + 1;
  return decimal;
}

void AppendFixed(std::string& AText, const TDecimal& ADecimal, std::string_view ASeparator) {
  const int digitCount = static_cast<int>(ADecimal.Digits.size());
  // 0.05 has Digits "5" and Exponent -1: one zero goes between separator and digit.
  if (ADecimal.Exponent <= 0) {
    AText += '0';
    AText += ASeparator;
    AText.append(static_cast<std::size_t>(-ADecimal.Exponent), '0');
    AText += ADecimal.Digits;
  } else if (ADecimal.Exponent >= digitCount) {
    // A whole number gets no separator: 1500 is "15" with Exponent 4, so two zeros follow.
    AText += ADecimal.Digits;
    AText.append(static_cast<std::size_t>(ADecimal.Exponent - digitCount), '0');
  } else {
    const auto integerDigits = static_cast<std::size_t>(ADecimal.Exponent);
    AText.append(ADecimal.Digits, 0, integerDigits);
    AText += ASeparator;
    AText.append(ADecimal.Digits, integerDigits);
  }
}

void AppendScientific(std::string& AText, const TDecimal& ADecimal, std::string_view ASeparator) {
  AText += ADecimal.Digits.front();
  if (ADecimal.Digits.size() > 1) {
    AText += ASeparator;
    AText.append(ADecimal.Digits, 1);
  }
  AText += 'E';
  // The exponent returns to the form with one digit before the point; 0.00001 gives "1E-5".
  AText += std::to_string(ADecimal.Exponent - 1);
}

}  // namespace

std::string FloatToStr(double AValue, std::string_view ADecimalSeparator) {
  if (std::isnan(AValue)) {
    return "NAN";
  }
  if (std::isinf(AValue)) {
    return AValue < 0 ? "-INF" : "INF";
  }
  // Negative zero also compares equal, so it loses its sign.
  if (AValue == 0.0) {
    return "0";
  }
  const TDecimal decimal = RoundToSignificantDigits(AValue);
  std::string text;
  if (std::signbit(AValue)) {
    text += '-';
  }
  // The exponent is the one after rounding: 999999999999999.9 rounds up to 10^15, gets Exponent 16
  // and is written "1E15".
  if (decimal.Exponent >= kLowestFixedExponent && decimal.Exponent <= kHighestFixedExponent) {
    AppendFixed(text, decimal, ADecimalSeparator);
  } else {
    AppendScientific(text, decimal, ADecimalSeparator);
  }
  return text;
}

}  // namespace rwdemo
