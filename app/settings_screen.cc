/*
 * Draws the settings screen and carries out one command typed on it. The rows come from a table
 * whose option rows point at members of EstimateSettings, so the same data decides both the
 * highlight and the value shown. Each call redraws everything, reads one command and returns;
 * after an edit it returns Settings, and the program loop's next call shows the new value. The
 * function keys are defined as the command words, so they meet the same comparisons as typed
 * answers.
 */
#include "app/settings_screen.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/answer.h"
#include "app/settings_texts.h"
#include "calc/category.h"
#include "estimate_file/field_rules.h"
#include "output/formats.h"

namespace {

using namespace settings_texts;

constexpr int kTitleColour = 10;
constexpr int kNoticeColour = 7;
constexpr int kPlainColour = 3;
constexpr int kValueColour = 6;
constexpr int kHighlightColour = 11;
constexpr int kFieldPromptColour = 7;

using Category = float EstimateSettings::*;

// One row of rows 2 to 23. An option row is highlighted while its category
// holds its option; the last option of a category also shows the value.
struct SettingsRow {
  std::string_view text;
  int colour;                   // of a row that is no option
  Category category = nullptr;  // of an option row
  float option = 0;
  bool showsValue = false;  // the category's last option row
  bool showsProjectName = false;
};

// Listed from top to bottom as drawScreen writes them, below one empty row. The colour 0 of an
// option row is not used, because its category decides the colour. The safety options take two
// rows each: with safetyCategory 1 both A rows light up and both B rows stay plain, while the
// value appears on the last B row.
constexpr std::array<SettingsRow, 22> kRows{{
    {kTitleBand, kTitleColour},
    {kTitleRow, kTitleColour},
    {kCreditRow, kTitleColour},
    {kNoticeRow, kNoticeColour},
    {kProjectNameLabel, kPlainColour, nullptr, 0, false, true},
    {kBaseHeading, kPlainColour},
    {kBaseOption1, 0, &EstimateSettings::baseCategory, 1},
    {kBaseOption2, 0, &EstimateSettings::baseCategory, 2},
    {kBaseOption3, 0, &EstimateSettings::baseCategory, 3, true},
    {kTransportHeading, kPlainColour},
    {kTransportOption1, 0, &EstimateSettings::transportCategory, 1},
    {kTransportOption2, 0, &EstimateSettings::transportCategory, 2},
    {kTransportOption3, 0, &EstimateSettings::transportCategory, 3, true},
    {kSafetyHeading, kPlainColour},
    {kSafetyOptionA1, 0, &EstimateSettings::safetyCategory, 1},
    {kSafetyOptionA2, 0, &EstimateSettings::safetyCategory, 1},
    {kSafetyOptionB1, 0, &EstimateSettings::safetyCategory, 2},
    {kSafetyOptionB2, 0, &EstimateSettings::safetyCategory, 2, true},
    {kEnvironmentHeading, kPlainColour},
    {kEnvironmentOption1, 0, &EstimateSettings::environmentCategory, 1},
    {kEnvironmentOption2, 0, &EstimateSettings::environmentCategory, 2},
    {kEnvironmentOption3, 0, &EstimateSettings::environmentCategory, 3, true},
}};

// Key 1 is at index 0; keys 6 to 9 carry the unused text and key 10 the word for the next screen.
constexpr std::array<std::string_view, 10> kKeyTexts{
    kNameWord,      kBaseWord,      kTransportWord, kSafetyWord,    kEnvironmentWord,
    kUnusedKeyText, kUnusedKeyText, kUnusedKeyText, kUnusedKeyText, kNextScreenWord,
};

// A category entry: its commands, prompt, field and number of choices.
struct CategoryEntry {
  std::string_view number;
  std::string_view word;
  std::string_view prompt;
  Category category;
  int highest;
};

// The project name, command 1, is absent because it is read as text. The member pointer lets
// enterCategory serve all four categories.
constexpr std::array<CategoryEntry, 4> kCategoryEntries{{
    {"2", kBaseWord, kBasePrompt, &EstimateSettings::baseCategory, kBaseCategoryCount},
    {"3", kTransportWord, kTransportPrompt, &EstimateSettings::transportCategory,
     kTransportCategoryCount},
    {"4", kSafetyWord, kSafetyPrompt, &EstimateSettings::safetyCategory, kSafetyCategoryCount},
    {"5", kEnvironmentWord, kEnvironmentPrompt, &EstimateSettings::environmentCategory,
     kEnvironmentCategoryCount},
}};

void drawScreen(const EstimateSettings& settings, Console& console) {
  console.clearScreen();
  console.writeLine("");
  for (int key = 1; key <= 10; ++key) {
    // The carriage return is part of the key's text, so that the word is entered without a
    // separate Enter.
    console.defineKey(key, std::string(kKeyTexts[key - 1]) + "\r");
  }
  console.showKeyLabels(true);

  for (const SettingsRow& row : kRows) {
    if (row.category == nullptr) {
      console.setColor(row.colour);
    } else {
      // With baseCategory 2 only the second base row is highlighted; a value equal to no option,
      // such as 0, highlights none.
      console.setColor(settings.*row.category == row.option ? kHighlightColour : kPlainColour);
    }
    if (row.showsProjectName) {
      console.writeText(row.text);
      console.setColor(kValueColour);
      console.writeLine(settings.projectName);
    } else if (row.showsValue) {
      console.writeText(row.text);
      console.setColor(kPlainColour);
      console.writeText(kCategoryValueLabel);
      console.setColor(kValueColour);
      console.writeText(formatPlainNumber(settings.*row.category));
      // Ends the row that the writeText calls above built up piece by piece in different colours.
      console.writeLine("");
    } else {
      console.writeLine(row.text);
    }
  }
}

// Reads a category until a whole number in its range is typed; a refused
// number beeps and asks again. A fraction is refused too, so the
// calculation only ever meets the whole categories it knows.
FlowState enterCategory(const CategoryEntry& entry, EstimateSettings& settings, Console& console) {
  for (;;) {
    const std::optional<double> value = console.readNumber(entry.prompt, NumberWidth::Single);
    if (!value) return FlowState::End;
    // The upper limit comes from the table entry. The field is written only after the rule has
    // taken the number, so a refused one leaves the old category in place.
    if (categoryRefusal(*value, entry.highest).empty()) {
      settings.*entry.category = static_cast<float>(*value);
      return FlowState::Settings;
    }
    console.beep();
  }
}

}  // namespace

FlowState showSettingsScreen(Estimate& estimate, Console& console) {
  EstimateSettings& settings = estimate.settings;
  drawScreen(settings, console);

  console.setColor(kTitleColour);
  const std::optional<std::string> answer = console.readText(kCommandPrompt);
  if (!answer) return FlowState::End;

  // Set once here for whichever prompt follows, the name's or a category's.
  console.setColor(kFieldPromptColour);
  if (isAnyOf(*answer, {"1", kNameWord})) {
    std::optional<std::string> name = console.readText(kProjectNameLabel);
    if (!name) return FlowState::End;
    // A line the console took always holds a name the rule takes.
    if (nameRefusal(*name).empty()) settings.projectName = std::move(*name);
    return FlowState::Settings;
  }
  for (const CategoryEntry& entry : kCategoryEntries) {
    if (isAnyOf(*answer, {entry.number, entry.word}))
      return enterCategory(entry, settings, console);
  }
  // Start resets the estimate, so these answers discard the settings entered so far.
  if (isAnyOf(*answer, {"C", "c", "B", "b"})) return FlowState::Start;
  if (isAnyOf(*answer, {"0", "Q", "q"})) return FlowState::End;
  if (isAnyOf(*answer, {"10", kNextScreenWord, "N", "n"})) {
    // The labels name this screen's commands, so they are hidden before the input menu; drawScreen
    // shows them again on the next visit.
    console.showKeyLabels(false);
    return FlowState::InputMenu;
  }
  // An answer that matches no command changes nothing and has the screen drawn again.
  return FlowState::Settings;
}
