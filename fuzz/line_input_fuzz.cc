// Any bytes as a typed line, through the line rules and the plain echo. Each
// invariant is checked against a reading of the rule written here again in
// a different way, or against the C library, so that one wrong turn in the
// rules shows as a trap rather than as a figure on a tender.

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/line_input.h"
#include "platform/text/shown_text.h"
#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

#define CHECK(condition)                                          \
  do {                                                            \
    if (!(condition)) {                                           \
      std::fprintf(stderr, "invariant failed: %s\n", #condition); \
      __builtin_trap();                                           \
    }                                                             \
  } while (false)

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

bool isBlank(std::string_view text) {
  return text.starts_with(' ') || text.starts_with('\t') || text.starts_with(kIdeographicSpace);
}

std::string_view withoutLeadingBlanks(std::string_view text) {
  while (isBlank(text)) text.remove_prefix(text.starts_with(kIdeographicSpace) ? 3 : 1);
  return text;
}

std::string_view withoutTrailingSpaces(std::string_view text) {
  while (text.ends_with(' ') || text.ends_with(kIdeographicSpace)) {
    text.remove_suffix(text.ends_with(' ') ? 1 : 3);
  }
  return text;
}

// A C0 control byte, DEL, or the UTF-8 form of a C1 control (C2 80..C2 9F).
bool holdsControlBytes(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

// The number form over the stripped line, as the C library would read it:
// full-width digits and signs (and U+2212) made plain, D made E. nullopt
// when the text is not one decimal number.
std::optional<std::string> asCDecimal(std::string_view text) {
  struct Mapping {
    std::string_view from;
    char to;
  };
  static constexpr Mapping kMappings[] = {
      {"\xEF\xBC\x8B", '+'}, {"\xEF\xBC\x8D", '-'}, {"\xE2\x88\x92", '-'}, {"\xEF\xBC\x90", '0'},
      {"\xEF\xBC\x91", '1'}, {"\xEF\xBC\x92", '2'}, {"\xEF\xBC\x93", '3'}, {"\xEF\xBC\x94", '4'},
      {"\xEF\xBC\x95", '5'}, {"\xEF\xBC\x96", '6'}, {"\xEF\xBC\x97", '7'}, {"\xEF\xBC\x98", '8'},
      {"\xEF\xBC\x99", '9'},
  };
  std::string plain;
  while (!text.empty()) {
    bool mapped = false;
    for (const Mapping& mapping : kMappings) {
      if (text.starts_with(mapping.from)) {
        plain += mapping.to;
        text.remove_prefix(mapping.from.size());
        mapped = true;
        break;
      }
    }
    if (mapped) continue;
    if (static_cast<unsigned char>(text[0]) >= 0x80) return std::nullopt;
    plain += text[0] == 'd' || text[0] == 'D' ? 'e' : text[0];
    text.remove_prefix(1);
  }
  // sign? (digits [. digits*] | . digits) (e sign? digits)?
  std::size_t pos = 0;
  const auto digitsFrom = [&](std::size_t& at) {
    const std::size_t start = at;
    while (at < plain.size() && plain[at] >= '0' && plain[at] <= '9') ++at;
    return at - start;
  };
  if (pos < plain.size() && (plain[pos] == '+' || plain[pos] == '-')) ++pos;
  std::size_t mantissa = digitsFrom(pos);
  if (pos < plain.size() && plain[pos] == '.') {
    ++pos;
    mantissa += digitsFrom(pos);
  }
  if (mantissa == 0) return std::nullopt;
  if (pos < plain.size() && (plain[pos] == 'e' || plain[pos] == 'E')) {
    ++pos;
    if (pos < plain.size() && (plain[pos] == '+' || plain[pos] == '-')) ++pos;
    if (digitsFrom(pos) == 0) return std::nullopt;
  }
  if (pos != plain.size()) return std::nullopt;
  return plain;
}

bool sameAnswer(const NumberAnswer& a, const NumberAnswer& b) {
  return a.outcome == b.outcome && std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
}

// The shortest decimal that reads back as the value.
template <typename T>
std::string shortest(T value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  CHECK(result.ec == std::errc());
  return std::string(buffer, result.ptr);
}

std::size_t codePoints(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) nextCodePoint(text, pos);
  return count;
}

void checkReadable(std::string_view line) {
  const bool readable = isReadableLine(line);
  CHECK(readable == isReadableLine(line));
  // Columns are Shift-JIS bytes: the width the rules count is the width
  // that reaches the screen and the printer.
  const std::optional<std::string> sjis = encodeSjis(line);
  const bool expected = sjis && sjis->size() <= kMaxLineWidth &&
                        sjis->size() == static_cast<std::size_t>(sjisWidth(line)) &&
                        !holdsControlBytes(withoutLeadingBlanks(line));
  CHECK(readable == expected);
  if (!readable) return;
  CHECK(isValidUtf8(line));
  // No character is lost on the way to the printer.
  CHECK(codePoints(decodeSjis(*sjis)) == codePoints(line));
}

void checkText(std::string_view line) {
  const TextAnswer answer = readTextAnswer(line);
  const TextAnswer again = readTextAnswer(line);
  CHECK(answer.outcome == again.outcome && answer.text == again.text);
  CHECK(answer.outcome != LineOutcome::TooLarge);

  const bool readable = isReadableLine(line);
  const std::string_view body = withoutLeadingBlanks(line);
  const bool quoted = body.starts_with('"');
  const bool closed = quoted && body.find('"', 1) != std::string_view::npos;

  if (answer.outcome == LineOutcome::Refused) {
    if (!readable) return;
    // A readable line is refused only for a second field: an unquoted comma,
    // or anything but blanks after the closing quote.
    if (quoted) {
      CHECK(closed);
      CHECK(!withoutTrailingSpaces(body.substr(body.find('"', 1) + 1)).empty());
    } else {
      CHECK(body.find(',') != std::string_view::npos);
    }
    return;
  }

  CHECK(readable);
  const std::string& text = answer.text;
  CHECK(isValidUtf8(text));
  const std::optional<std::string> sjis = encodeSjis(text);
  CHECK(sjis.has_value());
  CHECK(sjis->size() <= kMaxLineWidth);
  CHECK(!hasControlCharacters(text));
  // Nothing on paper can act as a printer command either.
  for (const char byte : *sjis) CHECK(static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7F);
  CHECK(line.find(text) != std::string_view::npos);

  if (!quoted) {
    CHECK(text == withoutTrailingSpaces(body));
    CHECK(!isBlank(text));
    CHECK(withoutTrailingSpaces(text) == text);
    CHECK(text.find(',') == std::string::npos);
    // What was accepted reads back as itself.
    const TextAnswer reread = readTextAnswer(text);
    CHECK(reread.outcome == LineOutcome::Accepted && reread.text == text);
    return;
  }
  CHECK(text.find('"') == std::string::npos);
  if (closed) {
    const std::size_t close = body.find('"', 1);
    CHECK(text == body.substr(1, close - 1));
    CHECK(withoutTrailingSpaces(body.substr(close + 1)).empty());
  } else {
    CHECK(text == withoutTrailingSpaces(body.substr(1)));
    CHECK(withoutTrailingSpaces(text) == text);
  }
  // Quoted again it reads back as itself, blanks and commas included.
  const std::string requoted = "\"" + text + "\"";
  if (sjisWidth(requoted) <= kMaxLineWidth) {
    const TextAnswer reread = readTextAnswer(requoted);
    CHECK(reread.outcome == LineOutcome::Accepted && reread.text == text);
  }
}

// The answer of one width against the C library's correctly rounded reading.
void checkNumber(std::string_view line, NumberWidth width, const std::optional<std::string>& c) {
  const NumberAnswer answer = readNumberAnswer(line, width);
  CHECK(sameAnswer(answer, readNumberAnswer(line, width)));

  const bool readable = isReadableLine(line);
  if (!readable || (!c && !withoutTrailingSpaces(withoutLeadingBlanks(line)).empty())) {
    CHECK(answer.outcome == LineOutcome::Refused);
    return;
  }
  // Readable and of the number form (or empty): never refused.
  CHECK(answer.outcome != LineOutcome::Refused);
  if (answer.outcome == LineOutcome::Accepted) {
    CHECK(std::isfinite(answer.value));
    CHECK(!(answer.value == 0 && std::signbit(answer.value)));
  }
  if (!c) {
    CHECK(answer.outcome == LineOutcome::Accepted && answer.value == 0);
    return;
  }

  errno = 0;
  const double wide = std::strtod(c->c_str(), nullptr);
  if (width == NumberWidth::Double) {
    CHECK((answer.outcome == LineOutcome::TooLarge) == std::isinf(wide));
    if (answer.outcome == LineOutcome::TooLarge) return;
    CHECK(answer.value == wide + 0.0);
    const std::string text = shortest(answer.value);
    const NumberAnswer reread = readNumberAnswer(text, width);
    CHECK(reread.outcome == LineOutcome::Accepted && reread.value == answer.value);
    return;
  }

  // Rounding is monotone, so the double reading brackets the exact value
  // against the largest float, which a double holds exactly.
  const float narrow = std::strtof(c->c_str(), nullptr);
  if (answer.outcome == LineOutcome::TooLarge) {
    CHECK(std::fabs(wide) >= FLT_MAX);
    return;
  }
  CHECK(std::fabs(wide) <= FLT_MAX);
  CHECK(std::isfinite(narrow));
  CHECK(answer.value == static_cast<double>(narrow) + 0.0);
  CHECK(static_cast<double>(static_cast<float>(answer.value)) == answer.value);
  // The shortest text of the largest float (3.4028235e+38) stands for more
  // than the largest float, so it is refused as too large like any such
  // decimal; the exact decimal of every float reads back as itself.
  const std::string text = shortest(static_cast<float>(answer.value));
  const NumberAnswer reread = readNumberAnswer(text, width);
  if (std::fabs(std::strtod(text.c_str(), nullptr)) > FLT_MAX) {
    CHECK(std::fabs(answer.value) == FLT_MAX);
    CHECK(reread.outcome == LineOutcome::TooLarge);
  } else {
    CHECK(reread.outcome == LineOutcome::Accepted && reread.value == answer.value);
  }
  char exact[256];
  const int length = std::snprintf(exact, sizeof exact, "%.160g", answer.value);
  CHECK(length > 0 && static_cast<std::size_t>(length) < sizeof exact);
  const NumberAnswer exactReread = readNumberAnswer(exact, width);
  CHECK(exactReread.outcome == LineOutcome::Accepted && exactReread.value == answer.value);
}

void checkNumbers(std::string_view line) {
  const std::optional<std::string> c =
      asCDecimal(withoutTrailingSpaces(withoutLeadingBlanks(line)));
  checkNumber(line, NumberWidth::Single, c);
  checkNumber(line, NumberWidth::Double, c);
  const NumberAnswer single = readNumberAnswer(line, NumberWidth::Single);
  const NumberAnswer wide = readNumberAnswer(line, NumberWidth::Double);
  // The form does not depend on the width, and a number is a text too.
  CHECK((single.outcome == LineOutcome::Refused) == (wide.outcome == LineOutcome::Refused));
  if (wide.outcome == LineOutcome::TooLarge) CHECK(single.outcome == LineOutcome::TooLarge);
  if (wide.outcome != LineOutcome::Refused) {
    CHECK(readTextAnswer(line).outcome == LineOutcome::Accepted);
  }
}

void checkEcho(std::string_view line) {
  const std::string echo = shownText(line);
  CHECK(echo == shownText(line));
  CHECK(isValidUtf8(echo));
  CHECK(!holdsControlBytes(echo));
  CHECK(!hasControlCharacters(echo));
  CHECK(echo.size() <= 3 * line.size());
  // Clean text is echoed as it is, so the echo of an echo is itself.
  if (isValidUtf8(line) && !hasControlCharacters(line)) CHECK(echo == line);
  CHECK(shownText(echo) == echo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  checkReadable(line);
  checkText(line);
  checkNumbers(line);
  checkEcho(line);
  return 0;
}
