#include "estimate_file/estimate_keys.h"

#include <array>

#include "calc/category.h"
#include "estimate_file/field_rules.h"
#include "estimate_file/number_forms.h"
#include "platform/terminal/line_input.h"

namespace {

constexpr std::string_view kNotReadable = "数として読めません";

// clang-format off
constexpr EstimateKey kKeys[] = {
    {"projectName", "工事名称", "工事名称", ValueKind::Text, 0,
     [](EstimateDocument& d) { return &d.estimate.settings.projectName; }, nullptr, nullptr},
    {"baseCategory", "経費対象区分", "経費対象区分（1, 2, 3）", ValueKind::Category, kBaseCategoryCount,
     nullptr, [](EstimateDocument& d) { return &d.estimate.settings.baseCategory; }, nullptr},
    {"transportCategory", "共通運搬費区分", "共通運搬費区分（1 開削工事, 2 推進工事(郊外), 3 推進工事(市街)）",
     ValueKind::Category, kTransportCategoryCount,
     nullptr, [](EstimateDocument& d) { return &d.estimate.settings.transportCategory; }, nullptr},
    {"safetyCategory", "安全費区分", "安全費区分（1 A, 2 B）", ValueKind::Category, kSafetyCategoryCount,
     nullptr, [](EstimateDocument& d) { return &d.estimate.settings.safetyCategory; }, nullptr},
    {"environmentCategory", "環境対策費区分", "環境対策費区分（1 計上しない, 2 計上する, 3 市街地）",
     ValueKind::Category, kEnvironmentCategoryCount,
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
  key.text(document)->assign(value);
  return true;
}

bool setKeyNumber(EstimateDocument& document, const EstimateKey& key, double value,
                  std::string* reason) {
  return storeNumber(document, key, value, reason);
}

bool setKeyFromText(EstimateDocument& document, const EstimateKey& key, std::string_view value,
                    std::string* reason) {
  if (key.kind == ValueKind::Text) return setKeyText(document, key, value, reason);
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
