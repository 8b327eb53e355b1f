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

#include "estimate_file/estimate_document.h"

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

// Every key (kEstimateKeyCount) in file order: the name, the header and
// the tax rate, the four categories, the nine amounts, the paper and the
// margin.
std::span<const EstimateKey> estimateKeys();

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
bool setKeyFromText(EstimateDocument& document, const EstimateKey& key, std::string_view value,
                    std::string* reason);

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
const std::string& keyText(const EstimateDocument& document, const EstimateKey& key);

// The key's date (Date only).
const CalendarDate& keyDate(const EstimateDocument& document, const EstimateKey& key);

// Whether the key holds a value: always, but for an optional key left unset
// (an empty text, no date, no revision, no rate).
bool keyGiven(const EstimateDocument& document, const EstimateKey& key);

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
