// The keys of an estimate file and of the CSV columns: one row per field,
// named exactly as the record's field, set through the field's one rule
// (field_rules.h), as TOML and CSV reading both do.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/category.h"
#include "estimate_file/estimate_document.h"
#include "estimate_file/field_rules.h"
#include "platform/terminal/line_input.h"

// The kind of value a key holds, which decides how it is read and refused.
enum class ValueKind {
  Text,      // the project name and the header's texts, at most highest Shift-JIS bytes
  Category,  // a whole number from 1 to highest
  Amount,    // any finite double, yen
  Paper,     // a single-precision number in [1, 2], as the print dialogue takes it
  Margin,    // a single-precision number in [1, 5]
  Date,      // a day of the calendar (the header's dates)
  Revision,  // a whole number from 0 to highest: 0 当初, n 第n回変更
  TaxRate,   // a percent from 0 to 100
};

struct EstimateKey {
  std::string_view name;     // the record's field name
  std::string_view label;    // the Japanese column name: the comment's first words
  std::string_view comment;  // 日本語の短い説明, written above the key
  ValueKind kind;
  // Category (calc/category.h), Revision: the largest value; Text: the most Shift-JIS bytes
  int highest;
  // The field within a document; exactly the one of the key's kind is set.
  std::string* (*text)(EstimateDocument&);
  float* (*single)(EstimateDocument&);  // Category, Paper, Margin
  double* (*amount)(EstimateDocument&);
  CalendarDate* (*date)(EstimateDocument&);
  std::optional<int>* (*revision)(EstimateDocument&);
  std::optional<double>* (*rate)(EstimateDocument&);
  // A key that may be left unset (the header and the tax rate): a file
  // holds it only when it is set, and a CSV record writes it after the rest.
  bool optional;
};

inline constexpr std::size_t kEstimateKeyCount = 25;

namespace estimate_keys_detail {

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
inline constexpr int kHeaderTextWidest = 76;
// The most revisions a design is given: 第99回変更.
inline constexpr int kHighestRevision = 99;

// Every key in file order (the table of estimateKeys()), visible here so
// that a writer can walk it at compile time, one straight line of code per
// column (the CSV records do).
// clang-format off
inline constexpr EstimateKey kEstimateKeys[] = {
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

}  // namespace estimate_keys_detail

using estimate_keys_detail::kEstimateKeys;
static_assert(std::size(kEstimateKeys) == kEstimateKeyCount);

// Every key (kEstimateKeyCount) in file order: the name, the header and
// the tax rate, the four categories, the nine amounts, the paper and the
// margin.
inline std::span<const EstimateKey> estimateKeys() { return kEstimateKeys; }

// The key of that name; nullptr when there is none.
const EstimateKey* findEstimateKey(std::string_view name);

// The key a column heading names, by its name or its Japanese label;
// nullptr when neither.
const EstimateKey* findEstimateKeyByHeading(std::string_view heading);

// The reason a value of the other kind is refused: a number for the name,
// anything else for a numeric key.
inline constexpr std::string_view kNotText = "文字列でなければなりません";
inline constexpr std::string_view kNotNumber = "数でなければなりません";

// Sets a Text key; false with nameRefusal's reason (Japanese, no key or
// line) when the name breaks the name's rule. Nothing changes on refusal.
bool setKeyText(EstimateDocument& document, const EstimateKey& key, std::string_view value,
                std::string* reason);

// Sets a numeric key; false with the reason of the field's rule
// (field_rules.h) when the value breaks it. -0 is stored as 0.
bool setKeyNumber(EstimateDocument& document, const EstimateKey& key, double value,
                  std::string* reason);

// Sets any key from the text of a CSV field. The name is taken whole, as a
// quoted typed answer is. A number is read as the screens read a typed
// answer of the same text (readNumberAnswer: blanks around it, full-width
// digits, an exponent with E or D), single precision but for amounts; in
// addition, thousands separators "35,000,000" may group its whole part, and
// an empty (or blank) field takes the key's default.
inline bool setKeyFromText(EstimateDocument& document, const EstimateKey& key,
                           std::string_view value, std::string* reason);

namespace estimate_keys_detail {

// setKeyFromText for any key and any text.
bool setKeyFromAnyText(EstimateDocument& document, const EstimateKey& key, std::string_view value,
                       std::string* reason);

}  // namespace estimate_keys_detail

// Where a key's plain number goes in one document, found once: a CSV reader
// sets its one document row after row through it, without the key's kind or
// accessor each time. Both null for a key that takes no plain number.
struct PlainNumberTarget {
  double* amount = nullptr;  // an Amount's field
  float* single = nullptr;   // a Category's field
  int highest = 0;           // the Category's highest
};

inline PlainNumberTarget plainNumberTarget(EstimateDocument& document, const EstimateKey& key) {
  if (key.kind == ValueKind::Amount) return {key.amount(document), nullptr, 0};
  if (key.kind == ValueKind::Category) return {nullptr, key.single(document), key.highest};
  return {};
}

// Sets an amount or a category from plain digits that it takes (what
// readPlainWholeNumber reads, within the field's rule), as nearly every CSV
// cell is; false, setting nothing, for any other key or text, which
// setKeyFromText then reads in full. Inline: no call for the common cell.
// paddedBefore as readPlainWholeNumber's.
inline bool setPlainNumber(const PlainNumberTarget& target, std::string_view value,
                           bool paddedBefore = false) {
  double number = 0;
  if ((target.amount == nullptr && target.single == nullptr) ||
      !readPlainWholeNumber(value, &number, paddedBefore)) {
    return false;
  }
  // A plain number is never -0.
  if (target.amount != nullptr) {
    if (!amountRefusal(number).empty()) return false;
    *target.amount = number;
    return true;
  }
  const auto single = static_cast<float>(number);
  if (!categoryRefusal(single, target.highest).empty()) return false;
  *target.single = single;
  return true;
}

inline bool setKeyFromPlainNumber(EstimateDocument& document, const EstimateKey& key,
                                  std::string_view value) {
  return setPlainNumber(plainNumberTarget(document, key), value);
}

inline bool setKeyFromText(EstimateDocument& document, const EstimateKey& key,
                           std::string_view value, std::string* reason) {
  return setKeyFromPlainNumber(document, key, value) ||
         estimate_keys_detail::setKeyFromAnyText(document, key, value, reason);
}

// Sets a Date key; false with the reason when the day is not in the calendar.
bool setKeyDate(EstimateDocument& document, const EstimateKey& key, const CalendarDate& date,
                std::string* reason);

// The key's value in the document as a double (Category, Amount, Paper,
// Margin; Revision and TaxRate, NaN when unset). Inline: the record writers
// ask it fifteen times a record.
inline double keyNumber(const EstimateDocument& document, const EstimateKey& key) {
  // The accessors take a mutable document to serve the setters too; this only reads.
  auto& d = const_cast<EstimateDocument&>(document);
  switch (key.kind) {
    case ValueKind::Amount:
      return *key.amount(d);
    case ValueKind::Category:
    case ValueKind::Paper:
    case ValueKind::Margin:
      return *key.single(d);
    case ValueKind::Revision:
      return key.revision(d)->has_value() ? **key.revision(d)
                                          : std::numeric_limits<double>::quiet_NaN();
    case ValueKind::TaxRate:
      return key.rate(d)->value_or(std::numeric_limits<double>::quiet_NaN());
    case ValueKind::Text:
    case ValueKind::Date:
      break;
  }
  return 0;
}
// The key's text (Text only).
inline const std::string& keyText(const EstimateDocument& document, const EstimateKey& key) {
  return *key.text(const_cast<EstimateDocument&>(document));  // only read
}

// The key's date (Date only).
const CalendarDate& keyDate(const EstimateDocument& document, const EstimateKey& key);

// Whether the key holds a value: always, but for an optional key left unset
// (an empty text, no date, no revision, no rate). Inline, as keyNumber.
inline bool keyGiven(const EstimateDocument& document, const EstimateKey& key) {
  if (!key.optional) return true;
  auto& d = const_cast<EstimateDocument&>(document);  // only read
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

// The value as one text, as a CSV field and the estimate file write it: the
// text itself, the date as 2026-04-01, the number as appendNumber writes it
// (single precision for Category, Paper, Margin); empty when not given.
std::string keyValueText(const EstimateDocument& document, const EstimateKey& key);

// Whether both documents hold the same value under the key (numbers bit for bit).
bool sameKeyValue(const EstimateDocument& a, const EstimateDocument& b, const EstimateKey& key);

// The rule between keys, asked once every key of a document is read (an
// estimate file, a CSV row): a 工期 that ends before it starts. Empty when
// the document holds together; else the reason, *key the key it names.
std::string_view keysRefusal(const EstimateDocument& document, const EstimateKey** key);
