// The Shift-JIS text layer: UTF-8 inside the program, Shift-JIS (code page
// 932, through glibc iconv) at the printer, and columns counted as
// Shift-JIS bytes everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The two NEC PC-98 graphic codes of the rules. Code page 932 lacks them, so
// they exist only as these raw printer bytes, never as Unicode. They stay
// with the encoding: decoding and the PDF writer read them out of bytes.
inline constexpr std::string_view kNecSingleRuleCode = "\x86\xA2";
inline constexpr std::string_view kNecDoubleRuleCode = "\x86\xA3";

// How the console shows those codes: characters of the same two columns
// whose width is not East Asian ambiguous.
inline constexpr std::string_view kNecSingleRuleGlyph = "－";
inline constexpr std::string_view kNecDoubleRuleGlyph = "＝";

// Whether the byte opens a two-byte Shift-JIS character (code page 932).
constexpr bool isSjisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The Shift-JIS bytes of UTF-8 text; nullopt when the text is not valid
// UTF-8 or holds a character that code page 932 cannot encode.
std::optional<std::string> encodeSjis(std::string_view utf8);

// UTF-8 text of Shift-JIS bytes. The NEC rule codes become their console
// glyphs; bytes that decode to nothing become U+FFFD.
std::string decodeSjis(std::string_view sjis);

// Columns of UTF-8 text: its length in Shift-JIS bytes. ASCII and half-width
// katakana take one column, every other character two (also one that cannot
// be encoded, which typed text never holds).
int sjisWidth(std::string_view utf8);

// Columns of one code point, as sjisWidth counts them.
constexpr int sjisWidth(char32_t cp) {
  if (cp < 0x80) return 1;
  if (cp >= 0xFF61 && cp <= 0xFF9F) return 1;  // half-width katakana
  if (cp == 0x00A5 || cp == 0x203E) return 1;  // ¥ and ‾ map to 0x5C and 0x7E
  return 2;
}

// Whether code page 932 can encode every character of the UTF-8 text.
bool isSjisEncodable(std::string_view utf8);

namespace sjis_detail {

// Two bits a character of the basic plane, side by side in one entry:
// whether iconv was asked yet, and whether code page 932 encodes it.
struct EncodableMemo {
  std::uint64_t known;
  std::uint64_t encodable;
};

// Each thread's own memo, zero until its first question: no thread shares
// a converter or a memo.
inline thread_local std::array<EncodableMemo, 0x10000 / 64> encodableMemo{};

// A character the memo does not know yet (or one above the basic plane):
// asked of iconv, and remembered.
bool askEncodableCharacter(char32_t cp, std::string_view utf8);

}  // namespace sjis_detail

// Whether code page 932 encodes the one character cp, whose UTF-8 bytes are
// utf8. Asked of iconv once per character of the basic plane in each thread
// (a memo of its own per thread); the memo is read inline, as every
// character of a name is checked.
inline bool isSjisEncodableCharacter(char32_t cp, std::string_view utf8) {
  if (cp < 0x80) return true;
  if (cp <= 0xFFFF) {
    const sjis_detail::EncodableMemo& memo = sjis_detail::encodableMemo[cp / 64];
    const std::uint64_t bit = std::uint64_t{1} << (cp % 64);
    if ((memo.known & bit) != 0) return (memo.encodable & bit) != 0;
  }
  return sjis_detail::askEncodableCharacter(cp, utf8);
}

// Whether the text holds a C0 or C1 control character or DEL (a tab too).
bool hasControlCharacters(std::string_view utf8);
