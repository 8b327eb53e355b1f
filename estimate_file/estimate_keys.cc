#include "estimate_file/estimate_keys.h"

#include <array>
#include <cmath>
#include <string>

#include "calc/category.h"
#include "estimate_file/date_text.h"
#include "estimate_file/field_rules.h"
#include "estimate_file/number_forms.h"
#include "platform/terminal/line_input.h"
#include "platform/text/japanese_date.h"
#include "platform/text/number_text.h"
#include "platform/text/sjis.h"

namespace {

constexpr std::string_view kNotReadable = "数として読めません";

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

constexpr std::string_view kNotDate = "日付でなければなりません";

// An optional key back to unset, as a file without it leaves it.
void unsetKey(EstimateDocument& document, const EstimateKey& key) {
  switch (key.kind) {
    case ValueKind::Text:
      key.text(document)->clear();
      break;
    case ValueKind::Date:
      *key.date(document) = CalendarDate{};
      break;
    case ValueKind::Revision:
      key.revision(document)->reset();
      break;
    case ValueKind::TaxRate:
      key.rate(document)->reset();
      break;
    default:
      break;
  }
}

// Sets a numeric key by its field's rule (field_rules.h): setKeyNumber,
// inlined into the CSV reading of every field, one switch on the kind.
inline bool storeNumber(EstimateDocument& document, const EstimateKey& key, double value,
                        std::string* reason) {
  std::string_view refusal = kNotText;
  switch (key.kind) {
    case ValueKind::Text:
      break;
    case ValueKind::Amount:
      refusal = amountRefusal(value);
      if (!refusal.empty()) break;
      *key.amount(document) = value == 0 ? 0 : value;  // no negative zero, as the screens read it
      return true;
    // The screens and the dialogue read these as single precision.
    case ValueKind::Category:
      refusal = categoryRefusal(value, key.highest);
      if (!refusal.empty()) break;
      *key.single(document) = static_cast<float>(value);
      return true;
    case ValueKind::Paper:
      refusal = paperLayoutRefusal(value);
      if (!refusal.empty()) break;
      *key.single(document) = static_cast<float>(value);
      return true;
    case ValueKind::Margin:
      refusal = topMarginRefusal(value);
      if (!refusal.empty()) break;
      *key.single(document) = static_cast<float>(value);
      return true;
    case ValueKind::Date:
      refusal = kNotDate;
      break;
    case ValueKind::Revision:
      if (value >= 0 && value <= key.highest && value == std::floor(value)) {
        *key.revision(document) = static_cast<int>(value);
        return true;
      }
      *reason = "0 から " + std::to_string(key.highest) + " までの整数でなければなりません";
      return false;
    case ValueKind::TaxRate:
      if (value >= 0 && value <= 100) {
        *key.rate(document) = value == 0 ? 0 : value;
        return true;
      }
      refusal = "0 から 100 までの数（%）でなければなりません";
      break;
  }
  *reason = refusal;
  return false;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks only (the ideographic space too): an empty cell to a spreadsheet.
bool isBlankText(std::string_view text) {
  constexpr std::string_view kIdeographicSpace = "\u3000";
  while (!text.empty()) {
    if (isBlank(text.front())) {
      text.remove_prefix(1);
    } else if (text.starts_with(kIdeographicSpace)) {
      text.remove_prefix(kIdeographicSpace.size());
    } else {
      return false;
    }
  }
  return true;
}

// A CSV number with thousands separators ("35,000,000") without them; false
// unless the commas group the whole part by three. Blanks around it, a sign
// and what follows the whole part are kept for the number's reading.
bool dropThousandsSeparators(std::string_view text, std::array<char, 128>& buffer,
                             std::string_view* plain) {
  std::size_t size = 0;
  std::size_t pos = 0;
  const auto put = [&](char c) {
    if (size == buffer.size()) return false;
    buffer[size++] = c;
    return true;
  };
  while (pos < text.size() && isBlank(text[pos])) {
    if (!put(text[pos++])) return false;
  }
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-') && !put(text[pos++])) {
    return false;
  }
  std::size_t group = 0;
  bool first = true;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '.' || c == 'e' || c == 'E' || c == 'd' || c == 'D' || isBlank(c)) break;
    if (c == ',') {
      if (group == 0 || (first && group > 3) || (!first && group != 3)) return false;
      first = false;
      group = 0;
      continue;
    }
    if (c < '0' || c > '9' || !put(c)) return false;
    ++group;
  }
  if (group != 3 || first) return false;
  const std::string_view rest = text.substr(pos);
  if (rest.find(',') != std::string_view::npos) return false;
  for (const char c : rest) {
    if (!put(c)) return false;
  }
  *plain = std::string_view(buffer.data(), size);
  return true;
}

}  // namespace

const EstimateKey* findEstimateKey(std::string_view name) {
  for (const EstimateKey& key : kEstimateKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

const EstimateKey* findEstimateKeyByHeading(std::string_view heading) {
  for (const EstimateKey& key : kEstimateKeys) {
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
  int columns = 0;
  if (const std::string_view refusal = nameRefusal(value, &columns); !refusal.empty()) {
    *reason = refusal;
    return false;
  }
  // A header text holds what its line of the cover sheet holds.
  if (key.highest > 0 && columns > key.highest) {
    *reason = "Shift-JIS で " + std::to_string(key.highest) + " バイトを超えています";
    return false;
  }
  key.text(document)->assign(value);
  return true;
}

bool setKeyDate(EstimateDocument& document, const EstimateKey& key, const CalendarDate& date,
                std::string* reason) {
  if (key.kind != ValueKind::Date) {
    *reason = kNotNumber;
    return false;
  }
  if (!isCalendarDate(date.year, date.month, date.day)) {
    *reason = "暦にない日付です";
    return false;
  }
  *key.date(document) = date;
  return true;
}

bool setKeyNumber(EstimateDocument& document, const EstimateKey& key, double value,
                  std::string* reason) {
  return storeNumber(document, key, value, reason);
}

namespace {

// The number as read (text the number's text: an empty field is the key's
// default, where a typed empty line is 0) by the field's rule.
bool storeAnswer(EstimateDocument& document, const EstimateKey& key, NumberAnswer answer,
                 std::string_view text, std::string* reason) {
  if (answer.outcome != LineOutcome::Accepted) {
    *reason = kNotReadable;
    return false;
  }
  if (answer.value == 0 && isBlankText(text)) answer.value = keyNumber(defaults(), key);
  return storeNumber(document, key, answer.value, reason);
}

// The spreadsheet forms beyond a typed answer (a yen sign, full-width
// commas, thousands separators), once the typed reading has failed: out of
// line, so that the common cell never pays for them.
[[gnu::noinline]] bool setSpreadsheetNumber(EstimateDocument& document, const EstimateKey& key,
                                            std::string_view value, NumberWidth width,
                                            std::string* reason) {
  std::string ascii;
  if (!asciiNumberText(value, key.kind == ValueKind::Amount, &ascii, reason)) return false;
  NumberAnswer answer = readNumberAnswer(ascii, width);
  std::array<char, 128> buffer{};
  std::string_view plain;
  if (answer.outcome == LineOutcome::Refused && ascii.find(',') != std::string::npos &&
      dropThousandsSeparators(ascii, buffer, &plain)) {
    answer = readNumberAnswer(plain, width);
  }
  return storeAnswer(document, key, answer, ascii, reason);
}

}  // namespace

bool estimate_keys_detail::setKeyFromAnyText(EstimateDocument& document, const EstimateKey& key,
                                             std::string_view value, std::string* reason) {
  if (key.kind == ValueKind::Text) return setKeyText(document, key, value, reason);
  // An empty field leaves an optional key unset.
  if (key.optional && isBlankText(value)) {
    unsetKey(document, key);
    return true;
  }
  if (key.kind == ValueKind::Date) {
    CalendarDate date;
    if (!parseDateText(value, &date, reason)) return false;
    *key.date(document) = date;
    return true;
  }
  // The number as the screens read a typed answer of the same text.
  const NumberWidth width =
      key.kind == ValueKind::Amount ? NumberWidth::Double : NumberWidth::Single;
  const NumberAnswer answer = readNumberAnswer(value, width);
  // Most cells: a number other than zero (which may be a blank cell).
  if (answer.outcome == LineOutcome::Accepted && answer.value != 0) {
    return storeNumber(document, key, answer.value, reason);
  }
  if (answer.outcome == LineOutcome::Refused) {
    return setSpreadsheetNumber(document, key, value, width, reason);
  }
  return storeAnswer(document, key, answer, value, reason);
}

const CalendarDate& keyDate(const EstimateDocument& document, const EstimateKey& key) {
  return *key.date(mutableDocument(document));
}

std::string keyValueText(const EstimateDocument& document, const EstimateKey& key) {
  if (!keyGiven(document, key)) return {};
  std::string text;
  switch (key.kind) {
    case ValueKind::Text:
      return keyText(document, key);
    case ValueKind::Date:
      return formatDateText(keyDate(document, key));
    case ValueKind::Category:
    case ValueKind::Paper:
    case ValueKind::Margin:
      appendNumber(text, static_cast<float>(keyNumber(document, key)));
      return text;
    case ValueKind::Amount:
    case ValueKind::Revision:
    case ValueKind::TaxRate:
      appendNumber(text, keyNumber(document, key));
      return text;
  }
  return text;
}

bool sameKeyValue(const EstimateDocument& a, const EstimateDocument& b, const EstimateKey& key) {
  switch (key.kind) {
    case ValueKind::Text:
      return keyText(a, key) == keyText(b, key);
    case ValueKind::Date:
      return keyDate(a, key) == keyDate(b, key);
    default:
      // Unset optional numbers are NaN on both sides.
      return keyGiven(a, key) == keyGiven(b, key) &&
             (!keyGiven(a, key) || keyNumber(a, key) == keyNumber(b, key));
  }
}

std::string_view keysRefusal(const EstimateDocument& document, const EstimateKey** key) {
  const CalendarDate& start = document.estimate.header.periodStart;
  const CalendarDate& end = document.estimate.header.periodEnd;
  const auto ordinal = [](const CalendarDate& d) { return (d.year * 100 + d.month) * 100 + d.day; };
  if (start.given() && end.given() && ordinal(end) < ordinal(start)) {
    *key = findEstimateKey("periodEnd");
    return "工期の終わりが始めより前です";
  }
  return "";
}
