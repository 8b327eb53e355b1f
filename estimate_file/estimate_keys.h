// The keys of an estimate file and of the CSV columns: one row per field,
// named exactly as the record's field, set through the field's one rule
// (field_rules.h), as TOML and CSV reading both do.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "estimate_file/estimate_document.h"

// The kind of value a key holds, which decides how it is read and refused.
enum class ValueKind {
  Text,      // the project name
  Category,  // a whole number from 1 to highest
  Amount,    // any finite double, yen
  Paper,     // a single-precision number in [1, 2], as the print dialogue takes it
  Margin,    // a single-precision number in [1, 5]
};

struct EstimateKey {
  std::string_view name;     // the record's field name
  std::string_view label;    // the Japanese column name: the comment's first words
  std::string_view comment;  // 日本語の短い説明, written above the key
  ValueKind kind;
  int highest;  // Category only: the largest choice (calc/category.h)
  // The field within a document; exactly the one of the key's kind is set.
  std::string* (*text)(EstimateDocument&);
  float* (*single)(EstimateDocument&);  // Category, Paper, Margin
  double* (*amount)(EstimateDocument&);
};

inline constexpr std::size_t kEstimateKeyCount = 16;

// Every key (kEstimateKeyCount) in file order: the name, the four categories, the nine amounts,
// the paper and the margin.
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

// The key's value in the document as a double (Category, Amount, Paper, Margin).
// Inline: the record writers ask it fifteen times a record.
inline double keyNumber(const EstimateDocument& document, const EstimateKey& key) {
  // The accessors take a mutable document to serve the setters too; this only reads.
  auto& d = const_cast<EstimateDocument&>(document);
  if (key.kind == ValueKind::Amount) return *key.amount(d);
  return key.kind == ValueKind::Text ? 0 : *key.single(d);
}
// The key's text (Text only).
const std::string& keyText(const EstimateDocument& document, const EstimateKey& key);
