/*
 * Builds the list of fields the page shows by joining estimate file keys to the screens' own
 * texts. On the first call formFields() has makeFields() walk a fixed table of keys; each row gets
 * its label from a screen text or from the key's comment, and its choices from choiceText(). Both
 * labels and choices go through compactLabel(), which strips the screens' padding. The finished
 * list is kept for the life of the program, so the spans handed out stay valid.
 */
#include "serve/form_fields.h"

#include <string_view>

#include "app/input_menu_texts.h"
#include "app/settings_texts.h"

namespace {

using namespace std::string_view_literals;

// Three bytes in UTF-8, and the first is a lead byte, so a match cannot begin in the middle of
// another character.
constexpr std::string_view kFullWidthSpace = "\u3000";

// A settings option row as a choice: "1 開削工事" from
// "    開削工事           ---------------- 1    ".
std::string choiceText(std::string_view row, std::string_view second = {}) {
  // An option that the screen splits over two texts is joined first; the number is then read from
  // the end of the whole.
  std::string text(row);
  text += second;
  std::string compact;
  std::string_view rest = text;
  // The choice's number ends the row after its rule of dashes.
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  // In the example the last space stands before "1", so number is "1" and rest still ends in the
  // dashes, which the next loop strips along with the spaces before them.
  const std::size_t digitAt = rest.find_last_of(' ');
  const std::string_view number = rest.substr(digitAt + 1);
  rest = rest.substr(0, digitAt);
  while (!rest.empty() && (rest.back() == '-' || rest.back() == ' ')) rest.remove_suffix(1);
  std::string words = compactLabel(rest);
  return std::string(number) + " " + words;
}

std::vector<FormField> makeFields() {
  using namespace settings_texts;
  using namespace input_menu_texts;
  struct Row {
    std::string_view key;
    std::string_view screenLabel;  // empty: the estimate file's comment
    std::vector<std::string> choices;
    std::string_view group;
  };
  // The order here is the order of the fields. Each key must be one findEstimateKey() knows,
  // because a row without a screen label reads the comment through the pointer.
  const Row rows[] = {
      {"projectName", kProjectNameLabel, {}, "settings"},
      {"baseCategory",
       kBaseHeading,
       {choiceText(kBaseOption1), choiceText(kBaseOption2), choiceText(kBaseOption3)},
       "settings"},
      {"transportCategory",
       kTransportHeading,
       {choiceText(kTransportOption1), choiceText(kTransportOption2),
        choiceText(kTransportOption3)},
       "settings"},
      {"safetyCategory",
       kSafetyHeading,
       {choiceText(kSafetyOptionA1, kSafetyOptionA2), choiceText(kSafetyOptionB1, kSafetyOptionB2)},
       "settings"},
      {"environmentCategory",
       kEnvironmentHeading,
       {choiceText(kEnvironmentOption1), choiceText(kEnvironmentOption2),
        choiceText(kEnvironmentOption3)},
       "settings"},
      {"directCost", kDirectCostLabel, {}, "inputs"},
      {"secondaryProductsCost", kSecondaryProductsLabel, {}, "inputs"},
      {"builtUpTransport", kBuiltUpTransportLabel, {}, "inputs"},
      {"builtUpPreparation", kBuiltUpPreparationLabel, {}, "inputs"},
      {"builtUpTechnicalManagement", kBuiltUpTechnicalManagementLabel, {}, "inputs"},
      {"temporaryWorksCost", kTemporaryWorksLabel, {}, "inputs"},
      {"servicesCost", kServicesLabel, {}, "inputs"},
      {"builtUpSafety", kBuiltUpSafetyLabel, {}, "inputs"},
      {"builtUpEnvironment", kBuiltUpEnvironmentLabel, {}, "inputs"},
      {"paperLayout", {}, {}, "print"},
      {"topMargin", {}, {}, "print"},
      // The cover sheet's header and the tax rate: asked by no screen, so
      // labelled with the estimate file's comment; left empty, a key is unset.
      {"projectNumber", {}, {}, "cover"},
      {"client", {}, {}, "cover"},
      {"location", {}, {}, "cover"},
      {"periodStart", {}, {}, "cover"},
      {"periodEnd", {}, {}, "cover"},
      {"preparedOn", {}, {}, "cover"},
      {"preparedBy", {}, {}, "cover"},
      {"revision", {}, {}, "cover"},
      {"consumptionTaxRate", {}, {}, "cover"},
  };
  std::vector<FormField> fields;
  for (const Row& row : rows) {
    const EstimateKey* key = findEstimateKey(row.key);
    // A key's comment is taken as it stands, with its spaces; only screen labels are compacted.
    const std::string label =
        row.screenLabel.empty() ? std::string(key->comment) : compactLabel(row.screenLabel);
    fields.push_back({key, label, row.choices, std::string(row.group)});
  }
  return fields;
}

}  // namespace

std::string compactLabel(std::string_view screenText) {
  // Spaces inside the text go as well as those at its ends: "A B" becomes "AB". Other characters
  // are copied byte by byte.
  std::string text;
  for (std::size_t pos = 0; pos < screenText.size();) {
    if (screenText[pos] == ' ') {
      ++pos;
    } else if (screenText.substr(pos).starts_with(kFullWidthSpace)) {
      pos += kFullWidthSpace.size();
    } else {
      text += screenText[pos++];
    }
  }
  return text;
}

std::span<const FormField> formFields() {
  // Initialised once, even when several threads make the first call together.
  static const std::vector<FormField> fields = makeFields();
  return fields;
}
