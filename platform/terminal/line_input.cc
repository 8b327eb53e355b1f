#include "platform/terminal/line_input.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <system_error>

#include "platform/text/byte_words.h"
#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

constexpr std::string_view kFullWidthSpace = "\u3000";

// FLT_MAX is the whole number (2^24 - 1) * 2^104; as 0.kFloatMaxDigits
// times 10^kFloatMaxExponent it compares exactly with any decimal.
constexpr std::string_view kFloatMaxDigits = "34028234663852885981170418348451692544";
constexpr long kFloatMaxExponent = 39;

// Far beyond any exponent a finite value of either width can have, and far
// from overflowing a long when the digits of a 255-byte line are added.
constexpr long kExponentLimit = 100000;

std::string_view skipLeadingBlanks(std::string_view text) {
  for (;;) {
    if (text.starts_with(' ') || text.starts_with('\t')) {
      text.remove_prefix(1);
    } else if (text.starts_with(kFullWidthSpace)) {
      text.remove_prefix(kFullWidthSpace.size());
    } else {
      return text;
    }
  }
}

std::string_view dropTrailingBlanks(std::string_view text) {
  for (;;) {
    if (text.ends_with(' ')) {
      text.remove_suffix(1);
    } else if (text.ends_with(kFullWidthSpace)) {
      text.remove_suffix(kFullWidthSpace.size());
    } else {
      return text;
    }
  }
}

// Full-width digits and signs as their plain forms; U+2212 is the other
// Unicode form of the full-width minus (both are 0x81 0x7C in Shift-JIS).
// Every other character is kept as it is and later fails the number form.
std::string plainDigitsAndSigns(std::string_view text) {
  std::string plain;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = nextCodePoint(text, pos);
    if (cp >= U'０' && cp <= U'９') {
      plain += static_cast<char>('0' + (cp - U'０'));
    } else if (cp == U'＋') {
      plain += '+';
    } else if (cp == U'－' || cp == U'−') {
      plain += '-';
    } else {
      plain.append(text.substr(start, pos - start));
    }
  }
  return plain;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number: 0.digits times 10^exponent, digits without leading or
// trailing zeros (empty for zero).
struct Decimal {
  bool negative = false;
  std::string digits;
  long exponent = 0;
};

// The number form over plain ASCII text; nullopt when the text is not one
// whole number.
std::optional<Decimal> parseDecimal(std::string_view text) {
  Decimal number;
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    number.negative = text[pos] == '-';
    ++pos;
  }
  int mantissaDigits = 0;
  long pointShift = 0;  // the mantissa is 0.digits times 10^pointShift
  bool seenPoint = false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (isDigit(c)) {
      ++mantissaDigits;
      if (number.digits.empty() && c == '0') {
        if (seenPoint) --pointShift;
      } else {
        number.digits += c;
        if (!seenPoint) ++pointShift;
      }
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;

  long exponent = 0;
  if (pos < text.size() &&
      (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
    ++pos;
    bool negativeExponent = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      negativeExponent = text[pos] == '-';
      ++pos;
    }
    const std::size_t firstDigit = pos;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
      if (exponent < kExponentLimit) exponent = exponent * 10 + (text[pos] - '0');
    }
    if (pos == firstDigit) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
  }
  if (pos != text.size()) return std::nullopt;

  number.digits.erase(number.digits.find_last_not_of('0') + 1);
  number.exponent = number.digits.empty() ? 0 : pointShift + exponent;
  return number;
}

bool isAboveFloatMax(const Decimal& number) {
  if (number.exponent != kFloatMaxExponent) return number.exponent > kFloatMaxExponent;
  return std::string_view(number.digits) > kFloatMaxDigits;
}

// The decimal correctly rounded to T; nullopt when it rounds beyond the
// largest finite T. A value too small for T is 0.
template <typename T>
std::optional<T> roundTo(const Decimal& number) {
  if (number.digits.empty()) return T{0};
  const std::string text =
      (number.negative ? "-0." : "0.") + number.digits + "e" + std::to_string(number.exponent);
  T value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (number.exponent > 0) return std::nullopt;
    return T{0};
  }
  if (value == 0) return T{0};  // no negative zero
  return value;
}

}  // namespace

namespace {

// The size (below 8) bytes at `at` in the lowest bytes of one word, in
// their order, zero above: loads of four or one that may overlap.
std::uint64_t loadShortWord(const char* at, std::size_t size) {
  if (size >= 4) return loadWord(at, 4) | loadWord(at + size - 4, 4) << (8 * (size - 4));
  if (size == 0) return 0;
  return loadWord(at, 1) | loadWord(at + size / 2, 1) << (8 * (size / 2)) |
         loadWord(at + size - 1, 1) << (8 * (size - 1));
}

// textFault of the common text, eight bytes at a time: printable ASCII and
// well-formed three-byte characters (every kana and kanji) whose first
// byte is neither E0 nor ED, the only ones that can be overlong or a
// surrogate; each character beyond ASCII asked of the encoder's memo. false
// for any other text, which textFaultByCharacter reads.
bool commonTextFault(std::string_view text, int width, int* columnsOut, TextFault* fault) {
  const char* const at = text.data();
  const std::size_t size = text.size();
  int columns = static_cast<int>(size);  // less one for each character beyond ASCII
  bool unencodable = false;
  std::uint64_t carried = 0;  // the bytes that the word before's leads want in this one
  for (std::size_t pos = 0; pos < size; pos += 8) {
    // Each byte at its place in the word: the last, short one shifted down
    // from a load that ends at the text's end.
    const std::size_t count = size - pos < 8 ? size - pos : 8;
    std::uint64_t word = 0;
    if (count == 8) {
      word = loadWord(at + pos, 8);
    } else if (size >= 8) {
      word = loadWord(at + size - 8, 8) >> (8 * (8 - count));
    } else {
      word = loadShortWord(at, size);
    }
    const std::uint64_t inText =
        count == 8 ? kEveryByteHigh : kEveryByteHigh & ((std::uint64_t{1} << (8 * count)) - 1);
    // The high bit of each byte stands for the byte: 10xxxxxx follows a
    // lead, 1110xxxx leads three bytes.
    const std::uint64_t high = word & kEveryByteHigh;
    const std::uint64_t follower = high & ~(word << 1);
    const std::uint64_t lead = high & (word << 1) & (word << 2) & ~(word << 3);
    const std::uint64_t wanted = lead << 8 | lead << 16 | carried;
    // A byte below 0x20 has none of the bits 0xE0; DEL matches itself.
    const std::uint64_t control =
        (matchByte(word & 0xE0E0E0E0E0E0E0E0, 0) | matchByte(word, 0x7F)) & inText;
    if (control != 0 || (high & ~follower & ~lead) != 0 || follower != (wanted & inText) ||
        (wanted & ~inText) != 0) {
      return false;
    }
    carried = lead >> 56 | lead >> 48;
    for (std::uint64_t leads = lead; leads != 0; leads &= leads - 1) {
      const std::size_t start = pos + static_cast<std::size_t>(__builtin_ctzll(leads)) / 8;
      if (start + 2 >= size) return false;  // its followers are past the text
      const auto* bytes = reinterpret_cast<const unsigned char*>(at + start);
      // Followers in the next word are checked with it, after this one:
      // here too, so that the memo is never asked about bytes that are not
      // the character.
      if ((bytes[1] & 0xC0u) != 0x80u || (bytes[2] & 0xC0u) != 0x80u) return false;
      const char32_t cp = (bytes[0] & 0x0Fu) << 12 | (bytes[1] & 0x3Fu) << 6 | (bytes[2] & 0x3Fu);
      // The first byte E0 or ED: maybe overlong or a surrogate.
      if (cp < 0x1000 || (cp >= 0xD000 && cp < 0xE000)) return false;
      if (!unencodable && !isSjisEncodableCharacter(cp, std::string_view(at + start, 3))) {
        unencodable = true;
      }
      columns += sjisWidth(cp) - 3;
    }
  }
  if (unencodable) {
    *fault = TextFault::NotEncodable;
    return true;
  }
  if (columnsOut != nullptr) *columnsOut = columns;
  *fault = columns > width ? TextFault::TooLong : TextFault::None;
  return true;
}

}  // namespace

TextFault line_input_detail::textFaultByCharacter(std::string_view text, int width,
                                                  int* columnsOut) {
  bool unencodable = false;
  int columns = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      if (isControlCharacter(byte)) return TextFault::ControlCharacter;
      ++columns;
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    char32_t cp = 0;
    if ((byte & 0xF0) == 0xE0 && pos + 2 < text.size() &&
        (static_cast<unsigned char>(text[pos + 1]) & 0xC0) == 0x80 &&
        (static_cast<unsigned char>(text[pos + 2]) & 0xC0) == 0x80) {
      // Three bytes, as every kana and kanji: decoded here, the rest by
      // nextCodePoint. None of them is a control character.
      cp = (byte & 0x0Fu) << 12 | (static_cast<unsigned char>(text[pos + 1]) & 0x3Fu) << 6 |
           (static_cast<unsigned char>(text[pos + 2]) & 0x3Fu);
      pos += 3;
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) {
        pos = start + 1;  // overlong or a surrogate: ill-formed, as nextCodePoint says
        unencodable = true;
        continue;
      }
    } else {
      cp = nextCodePoint(text, pos);
      if (cp == kInvalidCodePoint) {
        unencodable = true;  // one byte on: a control character after it still counts
        continue;
      }
      if (isControlCharacter(cp)) return TextFault::ControlCharacter;
    }
    // iconv drops the tag characters U+E0000 to U+E007F without an error;
    // the encoder refuses a character that would leave no bytes.
    if (!unencodable && !isSjisEncodableCharacter(cp, text.substr(start, pos - start))) {
      unencodable = true;
    }
    columns += sjisWidth(cp);
  }
  if (unencodable) return TextFault::NotEncodable;
  if (columnsOut != nullptr) *columnsOut = columns;
  return columns > width ? TextFault::TooLong : TextFault::None;
}

TextFault textFault(std::string_view text, int width, int* columnsOut) {
  TextFault fault = TextFault::None;
  if (commonTextFault(text, width, columnsOut, &fault)) return fault;
  return line_input_detail::textFaultByCharacter(text, width, columnsOut);
}

bool isReadableLine(std::string_view line) {
  const std::string_view text = skipLeadingBlanks(line);
  const int leading = sjisWidth(line.substr(0, line.size() - text.size()));
  return textFault(text, kMaxLineWidth - leading) == TextFault::None;
}

TextAnswer readTextAnswer(std::string_view line) {
  if (!isReadableLine(line)) return {};
  std::string_view text = skipLeadingBlanks(line);
  if (text.starts_with('"')) {
    text.remove_prefix(1);
    const std::size_t close = text.find('"');
    if (close == std::string_view::npos) {
      return {LineOutcome::Accepted, std::string(dropTrailingBlanks(text))};
    }
    if (!dropTrailingBlanks(text.substr(close + 1)).empty()) return {};
    return {LineOutcome::Accepted, std::string(text.substr(0, close))};
  }
  if (text.find(',') != std::string_view::npos) return {};
  return {LineOutcome::Accepted, std::string(dropTrailingBlanks(text))};
}

NumberAnswer line_input_detail::readNumberAnswerInFull(std::string_view line, NumberWidth width) {
  if (!isReadableLine(line)) return {};
  const std::string text = plainDigitsAndSigns(dropTrailingBlanks(skipLeadingBlanks(line)));
  if (text.empty()) return {LineOutcome::Accepted, 0.0};
  const std::optional<Decimal> number = parseDecimal(text);
  if (!number) return {};
  if (width == NumberWidth::Single) {
    if (isAboveFloatMax(*number)) return {LineOutcome::TooLarge, 0.0};
    const std::optional<float> value = roundTo<float>(*number);
    if (!value) return {LineOutcome::TooLarge, 0.0};
    return {LineOutcome::Accepted, static_cast<double>(*value)};
  }
  const std::optional<double> value = roundTo<double>(*number);
  if (!value) return {LineOutcome::TooLarge, 0.0};
  return {LineOutcome::Accepted, *value};
}
