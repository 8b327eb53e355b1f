// Walking UTF-8 text by code points.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Marks a byte sequence that is not well-formed UTF-8.
inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;

// Whether the code point is a control character: C0 (a tab and a line end
// too), DEL or C1. Nothing written shows one, and no typed line holds one.
constexpr bool isControlCharacter(char32_t cp) {
  return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
}

// Decodes the code point at text[pos] and advances pos past it. An ill-formed
// sequence (overlong, surrogate, above U+10FFFF, cut short) yields
// kInvalidCodePoint and advances by one byte.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of a valid code point.
void appendUtf8(std::string& out, char32_t cp);

// Whether the whole text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);
