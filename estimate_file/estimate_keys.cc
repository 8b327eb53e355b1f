#include "estimate_file/estimate_keys.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "estimate_file/number_forms.h"
#include "platform/line_input.h"
#include "platform/sjis.h"
#include "platform/utf8.h"

namespace {

constexpr std::string_view kControlCharacter = "制御文字を含んでいます";
constexpr std::string_view kNotEncodable = "Shift-JIS で表せない文字を含んでいます";
constexpr std::string_view kTooLong = "Shift-JIS で 255 バイトを超えています";
static_assert(kMaxLineWidth == 255);

// clang-format off
constexpr EstimateKey kKeys[] = {
    {"projectName", "工事名称", "工事名称", ValueKind::Text, 0,
     [](EstimateDocument& d) { return &d.estimate.settings.projectName; }, nullptr, nullptr},
    {"baseCategory", "経費対象区分", "経費対象区分（1, 2, 3）", ValueKind::Category, 3,
     nullptr, [](EstimateDocument& d) { return &d.estimate.settings.baseCategory; }, nullptr},
    {"transportCategory", "共通運搬費区分", "共通運搬費区分（1 開削工事, 2 推進工事(郊外), 3 推進工事(市街)）",
     ValueKind::Category, 3,
     nullptr, [](EstimateDocument& d) { return &d.estimate.settings.transportCategory; }, nullptr},
    {"safetyCategory", "安全費区分", "安全費区分（1 A, 2 B）", ValueKind::Category, 2,
     nullptr, [](EstimateDocument& d) { return &d.estimate.settings.safetyCategory; }, nullptr},
    {"environmentCategory", "環境対策費区分", "環境対策費区分（1 計上しない, 2 計上する, 3 市街地）",
     ValueKind::Category, 3,
     nullptr, [](EstimateDocument& d) { return &d.estimate.settings.environmentCategory; }, nullptr},
    {"directCost", "直接工事費", "直接工事費（円）", ValueKind::Amount, 0,
     nullptr, nullptr, [](EstimateDocument& d) { return &d.estimate.inputs.directCost; }},
    {"secondaryProductsCost", "二次製品費", "二次製品費（円）", ValueKind::Amount, 0,
     nullptr, nullptr, [](EstimateDocument& d) { return &d.estimate.inputs.secondaryProductsCost; }},
    {"builtUpTransport", "積上げによる運搬費", "積上げによる運搬費（円）", ValueKind::Amount, 0,
     nullptr, nullptr, [](EstimateDocument& d) { return &d.estimate.inputs.builtUpTransport; }},
    {"builtUpPreparation", "積上げによる準備費", "積上げによる準備費（円）", ValueKind::Amount, 0,
     nullptr, nullptr, [](EstimateDocument& d) { return &d.estimate.inputs.builtUpPreparation; }},
    {"builtUpTechnicalManagement", "積み上げ技術管理費", "積み上げ技術管理費（円）", ValueKind::Amount, 0,
     nullptr, nullptr,
     [](EstimateDocument& d) { return &d.estimate.inputs.builtUpTechnicalManagement; }},
    {"temporaryWorksCost", "仮設費", "仮設費（円）", ValueKind::Amount, 0,
     nullptr, nullptr, [](EstimateDocument& d) { return &d.estimate.inputs.temporaryWorksCost; }},
    {"servicesCost", "役務費", "役務費（円）", ValueKind::Amount, 0,
     nullptr, nullptr, [](EstimateDocument& d) { return &d.estimate.inputs.servicesCost; }},
    {"builtUpSafety", "積上げによる安全費", "積上げによる安全費（円）", ValueKind::Amount, 0,
     nullptr, nullptr, [](EstimateDocument& d) { return &d.estimate.inputs.builtUpSafety; }},
    {"builtUpEnvironment", "積上げによる環境対策費", "積上げによる環境対策費（円）", ValueKind::Amount, 0,
     nullptr, nullptr, [](EstimateDocument& d) { return &d.estimate.inputs.builtUpEnvironment; }},
    {"paperLayout", "印刷の用紙", "印刷の用紙（1 B4縦, 2 A4横）", ValueKind::Paper, 0,
     nullptr, [](EstimateDocument& d) { return &d.paperLayout; }, nullptr},
    {"topMargin", "印刷の上余白", "印刷の上余白（1～5）", ValueKind::Margin, 0,
     nullptr, [](EstimateDocument& d) { return &d.topMargin; }, nullptr},
};
// clang-format on

static_assert(std::size(kKeys) == kEstimateKeyCount);

// The default of every key, from the start-up document.
const EstimateDocument& defaults() {
  static const EstimateDocument document = [] {
    EstimateDocument d;
    resetEstimateDocument(d);
    return d;
  }();
  return document;
}

EstimateDocument& mutableDocument(const EstimateDocument& document) {
  return const_cast<EstimateDocument&>(document);
}

// The range the print dialogue takes for a paper or margin answer.
bool inDialogueRange(const EstimateKey& key, float value, std::string* reason) {
  const float highest = key.kind == ValueKind::Paper ? 2 : 5;
  if (value >= 1 && value <= highest) return true;
  *reason = key.kind == ValueKind::Paper ? "1 から 2 までの数でなければなりません"
                                         : "1 から 5 までの数でなければなりません";
  return false;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Whether code page 932 encodes the character, asked of the platform's
// encoder once per character of the basic plane: CSV names are checked at
// a million rows a second, and a conversion per name would not keep up.
// Several threads may ask at once: each entry is atomic (relaxed: any thread
// that writes one writes the same answer).
bool isEncodableCharacter(char32_t cp, std::string_view utf8) {
  enum : unsigned char { kUnknown, kYes, kNo };
  static std::atomic<unsigned char> known[0x10000];
  if (cp > 0xFFFF) return isSjisEncodable(utf8);
  unsigned char answer = known[cp].load(std::memory_order_relaxed);
  if (answer == kUnknown) {
    answer = isSjisEncodable(utf8) ? kYes : kNo;
    known[cp].store(answer, std::memory_order_relaxed);
  }
  return answer == kYes;
}

// Why the settings screen would refuse the name, or empty: the platform's
// rules (hasControlCharacters, isSjisEncodable, sjisWidth) in one pass, a
// control character first, then a character code page 932 lacks, then the
// width. ASCII needs no code-page check; isSjisEncodable is asked per
// character through the memo above.
std::string_view nameRefusal(std::string_view name) {
  bool unencodable = false;
  int width = 0;
  for (std::size_t pos = 0; pos < name.size();) {
    if (const auto byte = static_cast<unsigned char>(name[pos]); byte < 0x80) {
      if (isControlCharacter(byte)) return kControlCharacter;
      ++width;
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    const char32_t cp = nextCodePoint(name, pos);
    if (cp == kInvalidCodePoint) {
      unencodable = true;  // one byte on, as hasControlCharacters goes
      continue;
    }
    if (isControlCharacter(cp)) return kControlCharacter;
    if (cp >= 0x80 && !unencodable && !isEncodableCharacter(cp, name.substr(start, pos - start))) {
      unencodable = true;
    }
    width += sjisWidth(cp);
  }
  if (unencodable) return kNotEncodable;
  return width > kMaxLineWidth ? kTooLong : std::string_view();
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A whole number of up to 15 digits, the common case, read without
// from_chars: every such number is exactly a double.
bool parseWhole(std::string_view text, double* value) {
  std::size_t pos = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) pos = 1;
  if (pos == text.size() || text.size() - pos > 15) return false;
  std::int64_t whole = 0;
  for (; pos < text.size(); ++pos) {
    const unsigned digit = static_cast<unsigned char>(text[pos]) - unsigned{'0'};
    if (digit > 9) return false;
    whole = whole * 10 + digit;
  }
  *value = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  return true;
}

// The number of a CSV field, blanks trimmed; the thousands separators must
// group by three.
bool parseDecimal(std::string_view text, double* value) {
  if (parseWhole(text, value)) return true;
  if (text.empty()) return false;
  if (text.find(',') == std::string_view::npos) {
    // from_chars takes no plus sign: one is dropped, and no second sign may follow.
    const bool plus = text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return false;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), *value, std::chars_format::general);
    return ec == std::errc() && end == text.data() + text.size();
  }
  // Thousands separators: drop them into a small buffer once checked.
  std::array<char, 128> digits{};
  std::size_t size = 0;
  std::size_t pos = 0;
  if (text[pos] == '+' || text[pos] == '-') digits[size++] = text[pos++];
  std::size_t group = 0;
  bool first = true;
  for (; pos < text.size() && text[pos] != '.' && text[pos] != 'e' && text[pos] != 'E'; ++pos) {
    const char c = text[pos];
    if (c == ',') {
      if (group == 0 || (first && group > 3) || (!first && group != 3)) return false;
      first = false;
      group = 0;
      continue;
    }
    if (c < '0' || c > '9' || size + 1 >= digits.size()) return false;
    digits[size++] = c;
    ++group;
  }
  if (group != 3 || first) return false;
  const std::string_view rest = text.substr(pos);
  if (rest.find(',') != std::string_view::npos || size + rest.size() >= digits.size()) {
    return false;
  }
  for (char c : rest) digits[size++] = c;
  const char* begin = digits.data();
  if (*begin == '+') ++begin;
  const auto [end, ec] = std::from_chars(begin, digits.data() + size, *value);
  return ec == std::errc() && end == digits.data() + size;
}

}  // namespace

std::span<const EstimateKey> estimateKeys() { return kKeys; }

const EstimateKey* findEstimateKey(std::string_view name) {
  for (const EstimateKey& key : kKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

const EstimateKey* findEstimateKeyByHeading(std::string_view heading) {
  for (const EstimateKey& key : kKeys) {
    if (key.name == heading || key.label == heading) return &key;
  }
  return nullptr;
}

bool setKeyText(EstimateDocument& document, const EstimateKey& key, std::string_view value,
                std::string* reason) {
  if (key.kind != ValueKind::Text) {
    *reason = kNotNumber;
    return false;
  }
  if (const std::string_view refusal = nameRefusal(value); !refusal.empty()) {
    *reason = refusal;
    return false;
  }
  key.text(document)->assign(value);
  return true;
}

bool setKeyNumber(EstimateDocument& document, const EstimateKey& key, double value,
                  std::string* reason) {
  if (key.kind == ValueKind::Text) {
    *reason = kNotText;
    return false;
  }
  if (!std::isfinite(value)) {
    *reason = "有限の数でなければなりません";
    return false;
  }
  if (value == 0) value = 0;  // no negative zero, as the screens read it
  if (key.kind == ValueKind::Amount) {
    *key.amount(document) = value;
    return true;
  }
  // The screens and the dialogue read these as single precision.
  const float single = static_cast<float>(value);
  if (key.kind == ValueKind::Category) {
    if (!(single >= 1 && single <= static_cast<float>(key.highest) &&
          single == std::floor(single))) {
      *reason = "1 から " + std::to_string(key.highest) + " までの整数でなければなりません";
      return false;
    }
  } else if (!inDialogueRange(key, single, reason)) {
    return false;
  }
  *key.single(document) = single;
  return true;
}

bool setKeyFromText(EstimateDocument& document, const EstimateKey& key, std::string_view value,
                    std::string* reason) {
  if (key.kind == ValueKind::Text) return setKeyText(document, key, value, reason);
  double number = 0;
  value = trimBlanks(value);
  // A whole amount needs no check beyond its digits, a whole category none
  // beyond its range: the row's hot path.
  if (parseWhole(value, &number)) {
    if (key.kind == ValueKind::Amount) {
      *key.amount(document) = number == 0 ? 0 : number;
      return true;
    }
    if (key.kind == ValueKind::Category && number >= 1 && number <= key.highest) {
      *key.single(document) = static_cast<float>(number);
      return true;
    }
  }
  if (value.empty()) {
    number = keyNumber(defaults(), key);
  } else if (!parseDecimal(value, &number)) {
    // The spreadsheet forms (full-width digits, a yen sign) only once the
    // plain reading has failed: the common row never pays for them.
    std::string ascii;
    if (!asciiNumberText(value, key.kind == ValueKind::Amount, &ascii, reason)) return false;
    if (ascii.empty()) {
      number = keyNumber(defaults(), key);
    } else if (ascii == value || !parseDecimal(ascii, &number)) {
      *reason = "数として読めません";
      return false;
    }
  }
  return setKeyNumber(document, key, number, reason);
}

const std::string& keyText(const EstimateDocument& document, const EstimateKey& key) {
  return *key.text(mutableDocument(document));
}
