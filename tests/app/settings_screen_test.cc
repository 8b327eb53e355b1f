/*
 * Runs the settings screen over a scripted console and checks what it draws, what it stores in the
 * estimate and which state it returns. Answers and key presses are queued first; a pass then draws
 * the screen, reads one command and, where the command needs it, an entry. When the queue is empty
 * the pass returns End, which lets a test look at a freshly drawn screen without choosing a
 * command. Tests on the fixture's own console can carry the estimate through several passes, while
 * the command and entry tables build a new estimate and console for each row.
 */
#include "app/settings_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/settings_texts.h"
#include "calc/estimate.h"
#include "platform/text/sjis.h"
#include "tests/support/screen_model_console.h"

namespace {

using namespace settings_texts;
using Runs = std::vector<ColouredText>;

// Colour numbers as the console reports them. An option in force is drawn in kHighlight and a
// stored value in kValue; kNotice is also the colour left set once a category has been asked for.
constexpr int kPlain = 3;
constexpr int kValue = 6;
constexpr int kNotice = 7;
constexpr int kTitle = 10;
constexpr int kHighlight = 11;

// The console reports neighbouring text of one colour as a single run, so an option in kPlain and
// the plain label after it are expected joined. A highlighted option needs two runs instead,
// because the label stays plain.
std::string withValue(std::string_view option) {
  return std::string(option) + std::string(kCategoryValueLabel);
}

// GoogleTest builds a new fixture for each test, so nothing stored or queued in one test reaches
// the next.
class SettingsScreenTest : public testing::Test {
 protected:
  SettingsScreenTest() { resetEstimate(estimate); }

  // One pass of the screen over the scripted answers.
  FlowState show() { return showSettingsScreen(estimate, console); }

  // Both live through all passes of a test: a later show() draws what an earlier one stored, and
  // answers still queued are read by the next pass.
  Estimate estimate;
  ScreenModelConsole console;
};

TEST_F(SettingsScreenTest, DefaultScreenRowByRow) {
  EXPECT_EQ(show(), FlowState::End);  // the script is empty: input has ended

  struct Row {
    int row;
    Runs runs;
  };
  // The defaults can be read off the table: base 1 and transport 1 highlight rows 8 and 12, safety
  // 2 highlights both rows 18 and 19, environment 2 highlights row 22. The value stands on the
  // last row of its group, whichever option is chosen. Whole run lists are compared, so stray text
  // in another colour fails too.
  const Row rows[] = {
      {2, {{std::string(78, ' '), kTitle}}},
      {3, {{std::string(kTitleRow), kTitle}}},
      {4, {{std::string(kCreditRow), kTitle}}},
      {5, {{std::string(kNoticeRow), kNotice}}},
      {6, {{std::string(kProjectNameLabel), kPlain}}},
      {7, {{std::string(kBaseHeading), kPlain}}},
      {8, {{std::string(kBaseOption1), kHighlight}}},
      {9, {{std::string(kBaseOption2), kPlain}}},
      {10, {{withValue(kBaseOption3), kPlain}, {" 1 ", kValue}}},
      {11, {{std::string(kTransportHeading), kPlain}}},
      {12, {{std::string(kTransportOption1), kHighlight}}},
      {13, {{std::string(kTransportOption2), kPlain}}},
      {14, {{withValue(kTransportOption3), kPlain}, {" 1 ", kValue}}},
      {15, {{std::string(kSafetyHeading), kPlain}}},
      {16, {{std::string(kSafetyOptionA1), kPlain}}},
      {17, {{std::string(kSafetyOptionA2), kPlain}}},
      {18, {{std::string(kSafetyOptionB1), kHighlight}}},
      {19,
       {{std::string(kSafetyOptionB2), kHighlight},
        {std::string(kCategoryValueLabel), kPlain},
        {" 2 ", kValue}}},
      {20, {{std::string(kEnvironmentHeading), kPlain}}},
      {21, {{std::string(kEnvironmentOption1), kPlain}}},
      {22, {{std::string(kEnvironmentOption2), kHighlight}}},
      {23, {{withValue(kEnvironmentOption3), kPlain}, {" 2 ", kValue}}},
      {24, {{std::string(kCommandPrompt) + "? ", kTitle}}},
  };
  EXPECT_EQ(console.row(1), "");
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << row.row);
    EXPECT_EQ(console.colourRuns(row.row), row.runs);
  }
  EXPECT_EQ(console.beepCount(), 0);
}

TEST_F(SettingsScreenTest, FunctionKeysAndLabelLine) {
  show();
  // The carriage return at the end lets one key press submit the command, with no Enter typed.
  // Keys are numbered from 1 and this array from 0, so F10 is texts[9].
  const char* const texts[] = {"名称\r", "対象\r", "運搬\r", "安全\r", "環境\r",
                               "－－\r", "－－\r", "－－\r", "－－\r", "次面\r"};
  for (int key = 1; key <= 10; ++key) {
    SCOPED_TRACE(testing::Message() << "F" << key);
    EXPECT_EQ(console.keyText(key), texts[key - 1]);
  }
  // Several dashes look like this one, and a literal with the wrong one would match itself; the
  // bytes settle it.
  EXPECT_EQ(encodeSjis(console.keyText(6)), "\x81\x7C\x81\x7C\r");
  EXPECT_TRUE(console.labelsVisible());
}

TEST_F(SettingsScreenTest, HighlightFollowsEveryCategory) {
  // The order is name, base, transport, safety, environment. Each category differs from its
  // default, so a highlight that ignored the estimate would show.
  estimate.settings = {"管路", 3, 3, 1, 3};
  show();
  EXPECT_EQ(console.colourRuns(6),
            (Runs{{std::string(kProjectNameLabel), kPlain}, {"管路", kValue}}));
  struct Row {
    int row;
    int colour;
  };
  // Base 3 lights row 10, transport 3 row 14, safety 1 both rows 16 and 17, and environment 3 row
  // 23; the other option rows must have gone back to plain.
  const Row rows[] = {{8, kPlain},     {9, kPlain},      {10, kHighlight}, {12, kPlain},
                      {13, kPlain},    {14, kHighlight}, {16, kHighlight}, {17, kHighlight},
                      {18, kPlain},    {19, kPlain},     {21, kPlain},     {22, kPlain},
                      {23, kHighlight}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << row.row);
    // Columns 1 and 45 are the two ends of an option text, so a highlight that stops short is
    // caught.
    EXPECT_EQ(console.colourAt(row.row, 1), row.colour);
    EXPECT_EQ(console.colourAt(row.row, 45), row.colour);
  }
  EXPECT_EQ(console.colourRuns(14), (Runs{{std::string(kTransportOption3), kHighlight},
                                          {std::string(kCategoryValueLabel), kPlain},
                                          {" 3 ", kValue}}));
  EXPECT_EQ(console.colourRuns(19), (Runs{{withValue(kSafetyOptionB2), kPlain}, {" 1 ", kValue}}));
}

// Each category refuses what lies outside its range, and a fraction inside
// it, with a beep and its prompt again; an empty entry reads as 0.
TEST_F(SettingsScreenTest, CategoryEntriesRefuseOutOfRangeAndFractions) {
  // The pointer to member lets one loop check four different fields of the settings.
  struct Row {
    const char* command;
    std::vector<std::string_view> refused;
    const char* accepted;
    std::string_view prompt;
    float EstimateSettings::*field;
    float stored;
  };
  // Each category is reached once by its number and once by its function key's word. 2.0001 is
  // refused because it remains distinct from 2 even in single precision, where neighbouring values
  // near 2 lie about 0.0000002 apart.
  const Row rows[] = {
      {"2", {"0", "4", "1.5", "", "-1"}, "3", kBasePrompt, &EstimateSettings::baseCategory, 3},
      {"対象", {"3.5"}, "2", kBasePrompt, &EstimateSettings::baseCategory, 2},
      {"3", {"0", "4", "2.5"}, "3", kTransportPrompt, &EstimateSettings::transportCategory, 3},
      {"運搬", {"9"}, "2", kTransportPrompt, &EstimateSettings::transportCategory, 2},
      {"4", {"0", "3", "1.5"}, "1", kSafetyPrompt, &EstimateSettings::safetyCategory, 1},
      {"安全", {"2.0001"}, "2", kSafetyPrompt, &EstimateSettings::safetyCategory, 2},
      {"5", {"0", "4", "1.5"}, "1", kEnvironmentPrompt, &EstimateSettings::environmentCategory, 1},
      {"環境", {"-3"}, "3", kEnvironmentPrompt, &EstimateSettings::environmentCategory, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    ScreenModelConsole screen;
    Estimate edited;
    resetEstimate(edited);
    screen.typeLine(row.command);
    for (std::string_view refused : row.refused) screen.typeLine(refused);
    screen.typeLine(row.accepted);

    EXPECT_EQ(showSettingsScreen(edited, screen), FlowState::Settings);
    // Member access binds tighter than the pointer-to-member operator, so row.field is read first
    // and no parentheses are needed.
    EXPECT_EQ(edited.settings.*row.field, row.stored);
    EXPECT_EQ(screen.beepCount(), static_cast<int>(row.refused.size()));
    // One prompt for the command, one for each refused entry and one for the accepted entry: the
    // first row refuses five, which makes seven. The loop below starts at 1 to pass over the
    // command prompt.
    ASSERT_EQ(screen.prompts().size(), row.refused.size() + 2);
    for (std::size_t i = 1; i < screen.prompts().size(); ++i) {
      EXPECT_EQ(screen.prompts()[i], row.prompt);
    }
    // The entry is asked in the field colour.
    EXPECT_EQ(screen.currentColour(), kNotice);
  }
}

TEST_F(SettingsScreenTest, ProjectNameIsStoredAsReadEmptyIncluded) {
  // Typed without quotes, the name loses the blanks around it but keeps the full-width one inside.
  console.typeLines({"1", "  第１工区　管路工事  "});
  EXPECT_EQ(show(), FlowState::Settings);
  EXPECT_EQ(estimate.settings.projectName, "第１工区　管路工事");
  EXPECT_EQ(console.prompts().back(), kProjectNameLabel);

  // F1 must lead to the same entry as a typed 1. The empty answer replaces the name stored just
  // before, so it isn't taken as "leave unchanged".
  console.pressKey(1);
  console.typeLine("");
  EXPECT_EQ(show(), FlowState::Settings);
  EXPECT_EQ(estimate.settings.projectName, "");

  // Nothing is queued any more; this pass only draws, and row 6 must hold the label with no trace
  // of the old name.
  show();
  EXPECT_EQ(console.row(6), kProjectNameLabel);
}

TEST_F(SettingsScreenTest, FunctionKeysSubmitTheirCommands) {
  console.pressKey(2);
  console.typeLine("3");
  console.pressKey(3);
  console.typeLine("2");
  console.pressKey(4);
  console.typeLine("1");
  console.pressKey(5);
  console.typeLine("3");
  // Each pass uses up two of the eight queued answers, the key's command and the category, so the
  // four passes must come in the order queued.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(show(), FlowState::Settings);
  EXPECT_EQ(estimate.settings.baseCategory, 3);
  EXPECT_EQ(estimate.settings.transportCategory, 2);
  EXPECT_EQ(estimate.settings.safetyCategory, 1);
  EXPECT_EQ(estimate.settings.environmentCategory, 3);

  // F6 to F9 share a text that is no command: the answer arrives without its carriage return, the
  // screen comes round again and the checked settings stay as they were.
  for (int key = 6; key <= 9; ++key) {
    SCOPED_TRACE(testing::Message() << "F" << key);
    const Estimate before = estimate;
    console.pressKey(key);
    EXPECT_EQ(show(), FlowState::Settings);
    EXPECT_EQ(console.answers().back(), "－－");
    EXPECT_EQ(estimate.settings.projectName, before.settings.projectName);
    EXPECT_EQ(estimate.settings.baseCategory, before.settings.baseCategory);
  }

  console.pressKey(10);
  EXPECT_EQ(show(), FlowState::InputMenu);
  EXPECT_FALSE(console.labelsVisible());
}

// Answers select a command only when equal to one of its strings; blanks
// around them are the console's to remove.
TEST_F(SettingsScreenTest, CommandsAndTheirNextStates) {
  struct Row {
    const char* answer;
    FlowState next;
  };
  // Case is ignored for the letters, but width is not: a full-width N or 1 is no command, although
  // a category entry does take full-width digits. A full-width blank after the n is removed like a
  // half-width one. The commands 1 to 5 are left out because they would go on to ask for an entry.
  const Row rows[] = {
      {"C", FlowState::Start},       {"c", FlowState::Start},      {"B", FlowState::Start},
      {"b", FlowState::Start},       {"0", FlowState::End},        {"Q", FlowState::End},
      {"q", FlowState::End},         {"10", FlowState::InputMenu}, {"次面", FlowState::InputMenu},
      {"N", FlowState::InputMenu},   {"n", FlowState::InputMenu},  {"N   ", FlowState::InputMenu},
      {"", FlowState::Settings},     {"   ", FlowState::Settings}, {"ｎ", FlowState::Settings},
      {"n　", FlowState::InputMenu}, {"Ｎ", FlowState::Settings},  {"１", FlowState::Settings},
      {"11", FlowState::Settings},   {"NN", FlowState::Settings},  {"計算", FlowState::Settings},
      {"－－", FlowState::Settings},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "answer \"" << row.answer << "\"");
    ScreenModelConsole screen;
    Estimate edited;
    resetEstimate(edited);
    // A name other than the default makes a reset visible, above all for the answers that lead to
    // Start.
    edited.settings.projectName = "名称";
    screen.typeLine(row.answer);
    EXPECT_EQ(showSettingsScreen(edited, screen), row.next);
    EXPECT_EQ(screen.pendingAnswers(), 0u);
    // A single prompt shows that no answer here was mistaken for a command with an entry.
    EXPECT_EQ(screen.prompts().size(), 1u);
    // The label line is hidden only on the way to the input menu; it stays for Start, End and
    // another round of this screen.
    EXPECT_EQ(screen.labelsVisible(), row.next != FlowState::InputMenu);
    EXPECT_EQ(edited.settings.projectName, "名称");  // the screen resets nothing itself
    EXPECT_EQ(screen.beepCount(), 0);
  }
}

TEST_F(SettingsScreenTest, QuitLeavesTheScreenAsItIs) {
  console.typeLine("0");
  EXPECT_EQ(show(), FlowState::End);
  // The line end after the answer scrolled the screen by one row.
  EXPECT_EQ(console.trimmedRow(23), std::string(kCommandPrompt) + "? 0");
  EXPECT_EQ(console.row(24), "");
  // This option was drawn on row 23 and has moved up with the rest. The value was drawn as " 2 ";
  // trimming takes off its last blank.
  EXPECT_EQ(console.trimmedRow(22), withValue(kEnvironmentOption3) + " 2");
}

TEST_F(SettingsScreenTest, EndOfInputInAnEntryEndsTheRun) {
  for (const char* command : {"1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(command);
    ScreenModelConsole screen;
    screen.typeLine(command);
    EXPECT_EQ(showSettingsScreen(estimate, screen), FlowState::End);
    // The command prompt and the entry's prompt, and no more: a refused entry is asked again, but
    // ended input must not be, or the screen would ask for ever.
    EXPECT_EQ(screen.prompts().size(), 2u);
  }
}

}  // namespace
