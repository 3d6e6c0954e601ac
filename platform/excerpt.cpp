/*
 * Shortens first and escapes second, so the limit counts the bytes taken from the input; the
 * result can be longer, as each control byte kept becomes four.
 */
#include "platform/excerpt.h"

#include <array>

namespace rwdemo {

std::string Excerpt(std::string_view AText) {
  if (AText.size() <= kExcerptLength) {
    return WithoutControls(AText);
  }
  // The loop reads the first byte left out: a two-byte character starting at 199 moves the cut
  // back to 199.
  std::size_t length = kExcerptLength;
  // Not inside a UTF-8 sequence: back to the start of its character.
  while (length > 0 && (static_cast<unsigned char>(AText[length]) & 0xC0U) == 0x80U) {
    --length;
  }
  return WithoutControls(AText.substr(0, length)) + "...";
}

std::string WithoutControls(std::string_view AText) {
  constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                      '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  std::string text;
  text.reserve(AText.size());
  for (const char c : AText) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20U || byte == 0x7FU) {
      text += "\\x";
      text += kHex[byte >> 4U];
      text += kHex[byte & 0xFU];
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace rwdemo
