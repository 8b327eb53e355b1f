#include "estimate_file/csv_encoding.h"

#include <string>

#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

namespace {

// Letters of scripts other than Japanese text's, the characters that bytes
// of half-width katakana in Shift-JIS give when read as UTF-8: U+0080 to
// U+07FF (Latin-1 letters, Greek, Cyrillic …) save the few signs Japanese
// text uses (¥ § ¨ ° ± ´ ¶ × ÷).
bool isForeignLetter(char32_t cp) {
  if (cp < 0x80 || cp > 0x7FF) return false;
  switch (cp) {
    case 0xA5:
    case 0xA7:
    case 0xA8:
    case 0xB0:
    case 0xB1:
    case 0xB4:
    case 0xB6:
    case 0xD7:
    case 0xF7:
      return false;
    default:
      return true;
  }
}

// Whether the bytes, possibly cut inside their last character, read as
// Shift-JIS (code page 932) with no byte that decodes to nothing.
bool readsAsSjis(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) pos += isSjisLeadByte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
  // Past the end: the last byte leads a character the chunk cut off.
  if (pos > text.size()) text.remove_suffix(1);
  return decodeSjis(text).find("\xEF\xBF\xBD") == std::string::npos;
}

}  // namespace

// The encoding of text that begins with a byte above ASCII, possibly cut
// inside its last character: UTF-8 when it is UTF-8, unless most of what it
// reads as are letters of other scripts and the bytes read as Shift-JIS too
// (half-width katakana such as ﾐｰﾎｱ are valid UTF-8 by chance, as аα).
TextEncoding guessEncoding(std::string_view text) {
  long characters = 0;
  long foreign = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t cp = nextCodePoint(text, pos);
    if (cp != kInvalidCodePoint) {
      if (cp >= 0x80) ++characters;
      if (isForeignLetter(cp)) ++foreign;
      continue;
    }
    // A sequence cut by the end of the chunk decides nothing.
    const auto lead = static_cast<unsigned char>(text[start]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || start + length <= text.size()) return TextEncoding::ShiftJis;
    for (std::size_t i = start + 1; i < text.size(); ++i) {
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return TextEncoding::ShiftJis;
    }
    break;
  }
  if (foreign * 2 <= characters) return TextEncoding::Utf8;
  return readsAsSjis(text) ? TextEncoding::ShiftJis : TextEncoding::Utf8;
}
