#include "records/results_csv.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

#include "calc/result_fields.h"
#include "estimate_file/estimate_keys.h"
#include "estimate_file/formula_guard.h"
#include "estimate_file/record_headings.h"
#include "platform/text/byte_words.h"
#include "platform/text/number_text.h"
#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

// Shift-JIS bytes of the text, "?" for a character code page 932 lacks.
std::string toCp932(std::string_view text) {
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

// What a text field needs: quotes (a comma, a quote or a line break in it),
// and whether it is plain ASCII, one pass of words over it.
struct TextNeeds {
  bool quote;
  bool ascii;
};

// The one pass of textNeeds: the bytes met, and those below '-'. The four
// marks are below '-': most texts (names without a blank, the source) have
// no byte below it, which one subtraction shows.
struct TextScan {
  static constexpr std::uint64_t kBelowMarks = kEveryByteOne * ('-');
  std::uint64_t bytes = 0;
  std::uint64_t low = 0;
  void take(std::uint64_t word) {
    bytes |= word;
    low |= (word - kBelowMarks) & ~word & kEveryByteHigh;
  }
};

TextNeeds textNeedsAfter(std::string_view text, const TextScan& scan) {
  std::uint64_t quoted = 0;
  if (scan.low != 0) {
    forEachWord(text, [&](std::uint64_t word) {
      quoted |= matchByte(word, ',') | matchByte(word, '"') | matchByte(word, '\r') |
                matchByte(word, '\n');
    });
  }
  return {quoted != 0, (scan.bytes & kEveryByteHigh) == 0};
}

TextNeeds textNeeds(std::string_view text) {
  TextScan scan;
  forEachWord(text, [&](std::uint64_t word) { scan.take(word); });
  return textNeedsAfter(text, scan);
}

// The most bytes a text field of text takes: its quotes, the guard and
// every byte a doubled quote.
constexpr std::size_t textFieldRoom(std::string_view text) { return 2 * text.size() + 3; }

// A text field at `at` (textFieldRoom of room): a leading apostrophe where a
// spreadsheet would take the text for a formula, and RFC 4180 quotes where
// the text needs them.
char* writeTextField(char* at, std::string_view text, bool quote) {
  if (quote) *at++ = '"';
  if (startsLikeFormula(text)) *at++ = kFormulaGuard;
  if (!quote) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
  }
  // The runs up to and including each quote, the quote then doubled.
  for (std::size_t quoteAt; (quoteAt = text.find('"')) != std::string_view::npos;) {
    std::memcpy(at, text.data(), quoteAt + 1);
    at += quoteAt + 1;
    *at++ = '"';
    text.remove_prefix(quoteAt + 1);
  }
  std::memcpy(at, text.data(), text.size());
  at += text.size();
  *at++ = '"';
  return at;
}

// The text in the record's encoding: as it is, or its Shift-JIS bytes in
// *encoded.
std::string_view encodedText(std::string_view text, const TextNeeds& needs, CsvEncoding encoding,
                             std::string* encoded) {
  if (encoding != CsvEncoding::Cp932 || needs.ascii) return text;
  *encoded = toCp932(text);
  return *encoded;
}

void appendText(std::string& out, std::string_view text, CsvEncoding encoding) {
  const TextNeeds needs = textNeeds(text);
  std::string encoded;
  text = encodedText(text, needs, encoding, &encoded);
  const std::size_t start = out.size();
  out.resize(start + textFieldRoom(text));
  out.resize(
      static_cast<std::size_t>(writeTextField(out.data() + start, text, needs.quote) - out.data()));
}

// The fields after the texts: at most this many numbers, flags and
// optional keys.
constexpr std::size_t kMaxNumberFields = 80;
static_assert(kEstimateKeyCount + kResultFieldCount + kResultItemCount <= kMaxNumberFields);

}  // namespace

void appendCsvText(std::string& out, std::string_view text, CsvEncoding encoding) {
  appendText(out, text, encoding);
}

// The records write the text keys first, then the numbers, the results and
// last the optional keys (the header and the tax rate): so does the header.
void appendResultsCsvHeader(std::string& out, HeadingLanguage language) {
  const bool japanese = language == HeadingLanguage::Japanese;
  out += japanese ? kSourceLabel : kSourceName;
  for (const bool text : {true, false}) {
    for (const EstimateKey& key : estimateKeys()) {
      if (key.optional || (key.kind == ValueKind::Text) != text) continue;
      out += ',';
      out += japanese ? key.label : key.name;
    }
  }
  for (const ResultField& field : resultFields()) {
    if (field.kind == ResultKind::Choice) continue;
    out += ',';
    out += japanese ? field.label : field.name;
    if (field.kind != ResultKind::Item) continue;
    out += ',';
    out += japanese ? field.label : field.name;
    out += japanese ? kLimitLabelSuffix : kLimitNameSuffix;
  }
  for (const EstimateKey& key : estimateKeys()) {
    if (!key.optional) continue;
    out += ',';
    out += japanese ? key.label : key.name;
  }
  out += "\r\n";
}

namespace {

// The record's columns are written as straight-line code: each column below
// is one instance for one row of the key or result table, its kind and its
// member known at compile time, so a record costs no walk over the tables
// and no branch on a field's kind.

// A number key before the results: the categories, amounts, paper, margin.
template <std::size_t I>
char* writeInputNumber(char* at, const EstimateDocument& document) {
  constexpr const EstimateKey& key = kEstimateKeys[I];
  if constexpr (key.optional || key.kind == ValueKind::Text) {
    return at;
  } else {
    *at++ = ',';
    if constexpr (key.kind == ValueKind::Amount) return writeNumber(at, keyNumber(document, key));
    return writeNumber(at, static_cast<float>(keyNumber(document, key)));
  }
}

template <std::size_t I>
char* writeResult(char* at, const CostResults& results) {
  constexpr const ResultField& field = kResultFields[I];
  if constexpr (field.kind == ResultKind::Amount || field.kind == ResultKind::Rate) {
    // A rate the calculation did not use, or a tax line without a rate, is
    // an empty cell. The rates are percentages of two decimals.
    *at++ = ',';
    if (resultFieldGiven(field, results)) {
      const double number = results.*field.number;
      at = field.kind == ResultKind::Rate ? writeNumberOfFewDecimals(at, number)
                                          : writeNumber(at, number);
    }
  } else if constexpr (field.kind == ResultKind::Item) {
    const ItemResult& item = results.*field.item;
    *at++ = ',';
    at = writeNumber(at, item.amount);
    *at++ = ',';
    *at++ = item.limitApplied ? '1' : '0';
  } else {
    static_assert(field.kind == ResultKind::Choice);  // no column
  }
  return at;
}

// Flattened, as the results below: the keys' accessors are known functions
// of a line or two, and the number writer's whole-number path a few dozen
// instructions, which the compiler would otherwise call.
template <std::size_t... I>
[[gnu::flatten]] char* writeInputNumbers(char* at, const EstimateDocument& document,
                                         std::index_sequence<I...> /*keys*/) {
  ((at = writeInputNumber<I>(at, document)), ...);
  return at;
}

template <std::size_t... I>
[[gnu::flatten]] char* writeResults(char* at, const CostResults& results,
                                    std::index_sequence<I...> /*rows*/) {
  ((at = writeResult<I>(at, results)), ...);
  return at;
}

// The bytes of a record, on the stack until its end (or a text too long for
// the room left) sends them to the output in one append.
struct HeldFields {
  explicit HeldFields(std::string& to) : out(to) {}
  void flush() {
    out.append(bytes, at);
    at = bytes;
  }
  // A text field, here when it fits with room for the numbers after it.
  void text(std::string_view text, CsvEncoding encoding) {
    if (textFieldRoom(text) + kNumbersRoom <= static_cast<std::size_t>(std::end(bytes) - at)) {
      // Copied while it is looked at, and kept as it is when it needs no
      // quotes, no guard and no other encoding, as nearly every name and
      // source; otherwise written again over the copy.
      TextScan scan;
      copyEachWord(at, text, [&](std::uint64_t word) { scan.take(word); });
      const TextNeeds needs = textNeedsAfter(text, scan);
      if (!needs.quote && !startsLikeFormula(text) &&
          (needs.ascii || encoding != CsvEncoding::Cp932)) {
        at += text.size();
        return;
      }
      written(text, needs, encoding);
      return;
    }
    written(text, textNeeds(text), encoding);
  }
  void written(std::string_view text, const TextNeeds& needs, CsvEncoding encoding) {
    std::string encoded;
    text = encodedText(text, needs, encoding, &encoded);
    const std::size_t room = textFieldRoom(text) + kNumbersRoom;
    if (room > static_cast<std::size_t>(std::end(bytes) - at)) {
      flush();
      if (room > sizeof bytes) {
        // Longer than any name: straight to the output.
        const std::size_t start = out.size();
        out.resize(start + textFieldRoom(text));
        out.resize(static_cast<std::size_t>(writeTextField(out.data() + start, text, needs.quote) -
                                            out.data()));
        return;
      }
    }
    at = writeTextField(at, text, needs.quote);
  }
  std::string& out;
  // Room for the numbers and flags after a text, and for texts of a few
  // hundred bytes.
  static constexpr std::size_t kNumbersRoom = kMaxNumberFields * (kMaxNumberText + 1);
  char bytes[kNumbersRoom + 2048];
  char* at = bytes;
};

// An optional key: an empty field when it is left unset, as nearly always.
template <std::size_t I>
void writeOptionalKey(HeldFields& held, const EstimateDocument& document, CsvEncoding encoding) {
  constexpr const EstimateKey& key = kEstimateKeys[I];
  if constexpr (key.optional) {
    *held.at++ = ',';
    if (!keyGiven(document, key)) return;
    if constexpr (key.kind == ValueKind::Text) {
      held.text(keyText(document, key), encoding);
    } else if constexpr (key.kind == ValueKind::Revision || key.kind == ValueKind::TaxRate) {
      // Written as the number keys before them are (the tax rate of most
      // records), with no flush.
      held.at = writeNumber(held.at, keyNumber(document, key));
    } else {
      held.flush();
      held.out += keyValueText(document, key);
    }
  }
}

// The optional keys, and the last of them in the table (the tax rate).
inline constexpr std::size_t kOptionalKeyCount = [] {
  std::size_t count = 0;
  for (const EstimateKey& key : kEstimateKeys) count += key.optional ? 1 : 0;
  return count;
}();
inline constexpr std::size_t kLastOptionalKey = [] {
  std::size_t last = 0;
  for (std::size_t i = 0; i < kEstimateKeyCount; ++i) {
    if (kEstimateKeys[i].optional) last = i;
  }
  return last;
}();

// Whether the key is an optional one before the last, and given.
template <std::size_t I>
bool givenBeforeLastOptional(const EstimateDocument& document) {
  constexpr const EstimateKey& key = kEstimateKeys[I];
  if constexpr (key.optional && I != kLastOptionalKey) {
    return keyGiven(document, key);
  } else {
    return false;
  }
}

template <std::size_t... I>
[[gnu::flatten]] void writeOptionalKeys(HeldFields& held, const EstimateDocument& document,
                                        CsvEncoding encoding, std::index_sequence<I...> /*keys*/) {
  // The optional keys but the last (the header's) are unset in nearly every
  // record of a batch: then their empty fields are one block, found with
  // no branch of their own, and the last (the tax rate, set in most) goes
  // on its own.
  if (!(givenBeforeLastOptional<I>(document) | ...)) {
    static constexpr char kEmptyFields[16] = {',', ',', ',', ',', ',', ',', ',', ',',
                                              ',', ',', ',', ',', ',', ',', ',', ','};
    static_assert(kOptionalKeyCount >= 1 && kOptionalKeyCount - 1 <= sizeof kEmptyFields);
    std::memcpy(held.at, kEmptyFields, sizeof kEmptyFields);
    held.at += kOptionalKeyCount - 1;
    writeOptionalKey<kLastOptionalKey>(held, document, encoding);
    return;
  }
  (writeOptionalKey<I>(held, document, encoding), ...);
}

template <std::size_t I>
void writeTextKey(HeldFields& held, const EstimateDocument& document, CsvEncoding encoding) {
  constexpr const EstimateKey& key = kEstimateKeys[I];
  if constexpr (!key.optional && key.kind == ValueKind::Text) {
    *held.at++ = ',';
    held.text(keyText(document, key), encoding);
  }
}

template <std::size_t... I>
void writeTextKeys(HeldFields& held, const EstimateDocument& document, CsvEncoding encoding,
                   std::index_sequence<I...> /*keys*/) {
  (writeTextKey<I>(held, document, encoding), ...);
}

}  // namespace

void appendResultsCsvRecord(std::string& out, std::string_view source,
                            const EstimateDocument& document, CsvEncoding encoding) {
  constexpr auto keys = std::make_index_sequence<kEstimateKeyCount>();
  HeldFields held(out);
  held.text(source, encoding);
  writeTextKeys(held, document, encoding, keys);
  held.at = writeInputNumbers(held.at, document, keys);
  held.at = writeResults(held.at, document.estimate.results,
                         std::make_index_sequence<kResultFieldCount>());
  // The optional keys, an empty field for each one left unset.
  writeOptionalKeys(held, document, encoding, keys);
  *held.at++ = '\r';
  *held.at++ = '\n';
  held.flush();
}
