#include "platform/text/shown_text.h"

#include "platform/text/utf8.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string shownText(std::string_view text) {
  std::string shown;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = nextCodePoint(text, pos);
    if (cp == kInvalidCodePoint) {
      // Decoding resumes one byte later, so three stray 0xFF bytes show three marks.
      shown += kReplacement;
    } else if (cp < 0x20) {
      shown += '^';
      shown += static_cast<char>(cp + 0x40);
    } else if (cp == 0x7F) {
      shown += "^?";
    } else if (cp >= 0x80 && cp <= 0x9F) {
      shown += "M-^";
      // U+009B gives 0x1B, then 0x5B, which is '['.
      shown += static_cast<char>(cp - 0x80 + 0x40);
    } else {
      shown.append(text.substr(start, pos - start));
    }
  }
  return shown;
}
