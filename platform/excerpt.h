// Excerpt: what a user gave (an argument, a file's line or name), made safe
// to quote in a one-line message: at most kExcerptLength bytes of it, cut at
// a character's start and marked "..." when cut, with every control
// character written as \xNN, so that a NUL, a line end or an escape sequence
// cannot break the line or the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rwdemo {

inline constexpr std::size_t kExcerptLength = 200;

[[nodiscard]] std::string Excerpt(std::string_view AText);

// AText whole, with every control character written as \xNN.
[[nodiscard]] std::string WithoutControls(std::string_view AText);

}  // namespace rwdemo
