/*
 * Appends CSV rows to the caller's string. Header and record walk the same key and result tables
 * in the same order, then the items once more for their limit flags, so a change to one function's
 * loops needs the same change in the other to keep values under their headings. Text passes
 * through encoding, formula guard and quoting; numbers are appended as they are.
 */
#include "estimate_file/results_csv.h"

#include <optional>

#include "estimate_file/estimate_keys.h"
#include "estimate_file/number_text.h"
#include "estimate_file/result_fields.h"
#include "platform/sjis.h"
#include "platform/utf8.h"

namespace {

constexpr std::string_view kLimitSuffix = "LimitApplied";

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Shift-JIS bytes of the text, "?" for a character code page 932 lacks.
std::string toCp932(std::string_view text) {
  // Character by character only when the whole text fails, so one bad character costs a single "?"
  // and not the field.
  if (std::optional<std::string> whole = encodeSjis(text)) return *whole;
  std::string out;
  std::string one;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = nextCodePoint(text, pos);
    std::optional<std::string> encoded;
    if (cp != kInvalidCodePoint) encoded = encodeSjis(text.substr(start, pos - start));
    out += encoded ? *encoded : "?";
  }
  return out;
}

// A text field: a leading apostrophe where a spreadsheet would take the
// text for a formula, and RFC 4180 quotes where the text needs them.
void appendText(std::string& out, std::string_view text, CsvEncoding encoding) {
  // Declared out here because text may view it until the end.
  std::string encoded;
  if (encoding == CsvEncoding::Cp932 && !isAscii(text)) {
    encoded = toCp932(text);
    text = encoded;
  }
  const bool guard =
      !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
  // Searching the encoded bytes works: a second byte in Shift-JIS is 0x40 or above, never a comma,
  // quote or line end.
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quote) out += '"';
  // The guard goes inside the quotes, to be part of the value: =A,B becomes "'=A,B".
  if (guard) out += '\'';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  if (quote) out += '"';
}

}  // namespace

void appendResultsCsvHeader(std::string& out) {
  out += "source";
  for (const EstimateKey& key : estimateKeys()) {
    out += ',';
    out += key.name;
  }
  for (const ResultField& field : resultFields()) {
    out += ',';
    out += field.name;
  }
  for (const ResultField& field : resultFields()) {
    if (!field.item) continue;
    out += ',';
    out += field.name;
    out += kLimitSuffix;
  }
  out += "\r\n";
}

void appendResultsCsvRecord(std::string& out, std::string_view source,
                            const EstimateDocument& document, CsvEncoding encoding) {
  appendText(out, source, encoding);
  for (const EstimateKey& key : estimateKeys()) {
    out += ',';
    if (key.kind == KeyKind::Text) {
      appendText(out, keyText(document, key), encoding);
    } else if (key.kind == KeyKind::Amount) {
      appendNumber(out, keyNumber(document, key));
    } else {
      // Narrowed first, so that a float's 1.1 is written as 1.1 and not as 1.100000023841858.
      appendNumber(out, static_cast<float>(keyNumber(document, key)));
    }
  }
  const CostResults& results = document.estimate.results;
  for (const ResultField& field : resultFields()) {
    out += ',';
    if (field.number) {
      appendNumber(out, results.*field.number);
    } else if (field.item) {
      appendNumber(out, (results.*field.item).amount);
    } else {
      out += results.*field.flag ? '1' : '0';
    }
  }
  for (const ResultField& field : resultFields()) {
    if (!field.item) continue;
    out += ',';
    out += (results.*field.item).limitApplied ? '1' : '0';
  }
  out += "\r\n";
}
