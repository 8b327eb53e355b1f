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

using D = EstimateDocument;

// One maker per kind of key, so that each row names only what it needs.
using Text = std::string_view;

constexpr EstimateKey textKey(Text name, Text label, Text comment, int widest,
                              std::string* (*field)(D&), bool optional) {
  return {name,    label,   comment, ValueKind::Text, widest,  field,
          nullptr, nullptr, nullptr, nullptr,         nullptr, optional};
}
constexpr EstimateKey singleKey(Text name, Text label, Text comment, ValueKind kind, int highest,
                                float* (*field)(D&)) {
  return {name,  label,   comment, kind,    highest, nullptr,
          field, nullptr, nullptr, nullptr, nullptr, false};
}
constexpr EstimateKey amountKey(Text name, Text label, Text comment, double* (*field)(D&)) {
  return {name,    label, comment, ValueKind::Amount, 0,       nullptr,
          nullptr, field, nullptr, nullptr,           nullptr, false};
}
constexpr EstimateKey dateKey(Text name, Text label, Text comment, CalendarDate* (*field)(D&)) {
  return {name,    label,   comment, ValueKind::Date, 0,       nullptr,
          nullptr, nullptr, field,   nullptr,         nullptr, true};
}

// The header's texts stand on the cover sheet after a 14-column label,
// within the 90 columns of its rules.
constexpr int kHeaderTextWidest = 76;
// The most revisions a design is given: 第99回変更.
constexpr int kHighestRevision = 99;

// clang-format off
constexpr EstimateKey kKeys[] = {
    textKey("projectName", "工事名称", "工事名称", kMaxLineWidth,
            [](D& d) { return &d.estimate.settings.projectName; }, false),
    textKey("projectNumber", "工事番号", "工事番号", kHeaderTextWidest,
            [](D& d) { return &d.estimate.header.projectNumber; }, true),
    textKey("client", "発注者", "発注者", kHeaderTextWidest,
            [](D& d) { return &d.estimate.header.client; }, true),
    textKey("location", "工事場所", "工事場所", kHeaderTextWidest,
            [](D& d) { return &d.estimate.header.location; }, true),
    dateKey("periodStart", "工期の始め", "工期の始め（2026-04-01 の形）",
            [](D& d) { return &d.estimate.header.periodStart; }),
    dateKey("periodEnd", "工期の終わり", "工期の終わり",
            [](D& d) { return &d.estimate.header.periodEnd; }),
    dateKey("preparedOn", "作成日", "作成日（書かなければ印刷した日）",
            [](D& d) { return &d.estimate.header.preparedOn; }),
    textKey("preparedBy", "作成者", "作成者", kHeaderTextWidest,
            [](D& d) { return &d.estimate.header.preparedBy; }, true),
    {"revision", "設計区分", "設計区分（0 当初, n 第n回変更）", ValueKind::Revision, kHighestRevision,
     nullptr, nullptr, nullptr, nullptr,
     [](D& d) { return &d.estimate.header.revision; }, nullptr, true},
    {"consumptionTaxRate", "消費税率", "消費税率（%、書かなければ消費税を計上しない）", ValueKind::TaxRate, 0,
     nullptr, nullptr, nullptr, nullptr, nullptr,
     [](D& d) { return &d.estimate.consumptionTaxRate; }, true},
    singleKey("baseCategory", "経費対象区分", "経費対象区分（1, 2, 3）", ValueKind::Category, kBaseCategoryCount,
              [](D& d) { return &d.estimate.settings.baseCategory; }),
    singleKey("transportCategory", "共通運搬費区分", "共通運搬費区分（1 開削工事, 2 推進工事(郊外), 3 推進工事(市街)）",
              ValueKind::Category, kTransportCategoryCount, [](D& d) { return &d.estimate.settings.transportCategory; }),
    singleKey("safetyCategory", "安全費区分", "安全費区分（1 A, 2 B）", ValueKind::Category, kSafetyCategoryCount,
              [](D& d) { return &d.estimate.settings.safetyCategory; }),
    singleKey("environmentCategory", "環境対策費区分", "環境対策費区分（1 計上しない, 2 計上する, 3 市街地）",
              ValueKind::Category, kEnvironmentCategoryCount, [](D& d) { return &d.estimate.settings.environmentCategory; }),
    amountKey("directCost", "直接工事費", "直接工事費（円）", [](D& d) { return &d.estimate.inputs.directCost; }),
    amountKey("secondaryProductsCost", "二次製品費", "二次製品費（円）",
              [](D& d) { return &d.estimate.inputs.secondaryProductsCost; }),
    amountKey("builtUpTransport", "積上げによる運搬費", "積上げによる運搬費（円）",
              [](D& d) { return &d.estimate.inputs.builtUpTransport; }),
    amountKey("builtUpPreparation", "積上げによる準備費", "積上げによる準備費（円）",
              [](D& d) { return &d.estimate.inputs.builtUpPreparation; }),
    amountKey("builtUpTechnicalManagement", "積み上げ技術管理費", "積み上げ技術管理費（円）",
              [](D& d) { return &d.estimate.inputs.builtUpTechnicalManagement; }),
    amountKey("temporaryWorksCost", "仮設費", "仮設費（円）",
              [](D& d) { return &d.estimate.inputs.temporaryWorksCost; }),
    amountKey("servicesCost", "役務費", "役務費（円）", [](D& d) { return &d.estimate.inputs.servicesCost; }),
    amountKey("builtUpSafety", "積上げによる安全費", "積上げによる安全費（円）",
              [](D& d) { return &d.estimate.inputs.builtUpSafety; }),
    amountKey("builtUpEnvironment", "積上げによる環境対策費", "積上げによる環境対策費（円）",
              [](D& d) { return &d.estimate.inputs.builtUpEnvironment; }),
    singleKey("paperLayout", "印刷の用紙", "印刷の用紙（1 B4縦, 2 A4横）", ValueKind::Paper, 0,
              [](D& d) { return &d.paperLayout; }),
    singleKey("topMargin", "印刷の上余白", "印刷の上余白（1～5）", ValueKind::Margin, 0,
              [](D& d) { return &d.topMargin; }),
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
  // A header text holds what its line of the cover sheet holds.
  if (key.highest > 0 && sjisWidth(value) > key.highest) {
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

bool setKeyFromText(EstimateDocument& document, const EstimateKey& key, std::string_view value,
                    std::string* reason) {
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
  NumberAnswer answer = readNumberAnswer(value, width);
  std::string ascii;
  if (answer.outcome == LineOutcome::Refused) {
    // The spreadsheet forms beyond a typed answer (a yen sign, full-width
    // commas, thousands separators) only once the typed reading has
    // failed: the common row never pays for them.
    if (!asciiNumberText(value, key.kind == ValueKind::Amount, &ascii, reason)) return false;
    value = ascii;
    answer = readNumberAnswer(value, width);
    std::array<char, 128> buffer{};
    std::string_view plain;
    if (answer.outcome == LineOutcome::Refused && value.find(',') != std::string_view::npos &&
        dropThousandsSeparators(value, buffer, &plain)) {
      answer = readNumberAnswer(plain, width);
    }
  }
  if (answer.outcome != LineOutcome::Accepted) {
    *reason = kNotReadable;
    return false;
  }
  // A typed empty line is 0; an empty field is the key's default.
  if (answer.value == 0 && isBlankText(value)) answer.value = keyNumber(defaults(), key);
  return storeNumber(document, key, answer.value, reason);
}

const std::string& keyText(const EstimateDocument& document, const EstimateKey& key) {
  return *key.text(mutableDocument(document));
}

const CalendarDate& keyDate(const EstimateDocument& document, const EstimateKey& key) {
  return *key.date(mutableDocument(document));
}

bool keyGiven(const EstimateDocument& document, const EstimateKey& key) {
  if (!key.optional) return true;
  EstimateDocument& d = mutableDocument(document);
  switch (key.kind) {
    case ValueKind::Text:
      return !key.text(d)->empty();
    case ValueKind::Date:
      return key.date(d)->given();
    case ValueKind::Revision:
      return key.revision(d)->has_value();
    case ValueKind::TaxRate:
      return key.rate(d)->has_value();
    default:
      return true;
  }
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
