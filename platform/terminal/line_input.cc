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

// Whether no byte of the text is a control character or above ASCII,
// eight bytes at a time: most names and every number.
bool isPlainAscii(std::string_view text) {
  std::uint64_t found = 0;
  forEachWord(text, [&](std::uint64_t word) {
    // A byte below 0x20 has none of the bits 0x60; DEL matches itself.
    const std::uint64_t upper = word & 0x6060606060606060;
    found |= word | matchByte(upper, 0) | matchByte(word, 0x7F);
  });
  return (found & kEveryByteHigh) == 0;
}

}  // namespace

TextFault textFault(std::string_view text, int width, int* columnsOut) {
  if (isPlainAscii(text)) {
    const auto columns = static_cast<int>(text.size());
    if (columnsOut != nullptr) *columnsOut = columns;
    return columns > width ? TextFault::TooLong : TextFault::None;
  }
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
