/*
 * Runs showInputMenu and checkDirectCost on a modelled screen with answers queued beforehand, then
 * checks the state returned, the estimate, and the text, colours and prompts left behind. The
 * answers have to be queued before the call, because the dialogue reads them as it runs and takes
 * a used-up script for the end of input. The fixture keeps one estimate and one console through a
 * test, so a later show() works on what an earlier one stored. The tables of cases make a new
 * console for each case, so that prompt counts and screen rows start from nothing.
 */
#include "app/input_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/input_menu_texts.h"
#include "calc/estimate.h"
#include "platform/text/sjis.h"
#include "tests/support/screen_model_console.h"

namespace {

using namespace input_menu_texts;
using Runs = std::vector<ColouredText>;

// Colour numbers as the console reports them: the menu's rows, its command prompt, the row of an
// amount being entered, and the direct cost message.
constexpr int kPlain = 3;
constexpr int kPrompt = 6;
constexpr int kEntry = 7;
constexpr int kBlinkingRed = 20;

// An amount is right aligned in 17 columns and closes with a point: 15 blanks and "0." here, 11
// blanks before "1,235.".
constexpr std::string_view kZeroAmount = "               0.";

class InputMenuTest : public testing::Test {
 protected:
  InputMenuTest() { resetEstimate(estimate); }

  // One call draws the menu and handles one command, with its amount if it has one, so a test of
  // several commands calls this again for each.
  FlowState show() { return showInputMenu(estimate, console); }

  Estimate estimate;
  ScreenModelConsole console;
};

TEST_F(InputMenuTest, DefaultMenuRowByRow) {
  EXPECT_EQ(show(), FlowState::End);  // the script is empty: input has ended

  std::string separator = "    ";
  for (int i = 0; i < 31; ++i) separator += "－";
  const std::string amount(kZeroAmount);
  const std::string rows[] = {
      "",
      "    ミルタソン（厚生省）         　　       Ｖｅｒ　３．０ ",
      "",
      "    工事名：",
      "",
      "    経費対象額は直接工事費＋仮設費（運搬費率のみ）",
      "    共通運搬費の区分　開削工事",
      "    安全費の区分　B",
      "    環境対策費計上する。",
      separator,
      "    １．計　　　　　　　算　　",
      "    ２．直  接  工  事  費    " + amount,
      "    ３．二  次  製  品  費    " + amount,
      "    ４．積上げによる運搬費    " + amount,
      "    ５．積上げによる準備費    " + amount,
      "    ６．積み上げ技術管理費    " + amount,
      "    ７．仮      設      費    " + amount,
      "    ８．役      務      費    " + amount,
      "    ９．積上げによる安全費　　" + amount,
      "  １０．積上げによる環境対策費" + amount,
      "  １１．計              算    ",
      "    ０．終了    B または ｽﾍﾟｰｽ ．前画面",
      "    ﾌｧﾝｸｼｮﾝｷｰまたは、番号を入力してください。? ",
  };
  for (int n = 1; n <= 23; ++n) {
    SCOPED_TRACE(testing::Message() << "row " << n);
    EXPECT_EQ(console.row(n), rows[n - 1]);
    // The first row and the empty rows are left out, and row 23 has the prompt's colour and is
    // checked below. A single run over the whole row means that no part of it is in another
    // colour.
    if (n > 1 && n < 23 && !rows[n - 1].empty()) {
      EXPECT_EQ(console.colourRuns(n), (Runs{{rows[n - 1], kPlain}}));
    }
  }
  // 4 blanks and 31 dashes of two columns each make 4 + 62 = 66 columns.
  EXPECT_EQ(sjisWidth(separator), 66);
  EXPECT_EQ(console.colourRuns(23), (Runs{{rows[22], kPrompt}}));
  EXPECT_EQ(console.row(24), "");
}

TEST_F(InputMenuTest, FunctionKeysAndLabelLine) {
  show();
  // The carriage return belongs to the key's text, so that a key press also ends the answer: F1
  // arrives as the complete line "計算".
  const char* const texts[] = {"計算\r", "直工\r", "二次\r", "積運\r", "積準\r",
                               "積技\r", "積仮\r", "積役\r", "積安\r", "積環\r"};
  for (int key = 1; key <= 10; ++key) {
    SCOPED_TRACE(testing::Message() << "F" << key);
    EXPECT_EQ(console.keyText(key), texts[key - 1]);
  }
  EXPECT_TRUE(console.labelsVisible());
}

TEST_F(InputMenuTest, SummaryRowShowsTheCurrentValueOnly) {
  struct Row {
    // Filled in the order name, base, transport, safety, environment. In {"", 1, 1, 3, 2} the
    // safety category is 3, which is neither A (1) nor B (2), so three rows are expected instead
    // of four.
    EstimateSettings settings;
    std::vector<std::string> summary;
  };
  const Row rows[] = {
      {{"", 2, 2, 1, 1},
       {"    経費対象額は直接工事費", "    共通運搬費の区分　推進工事（郊外）A",
        "    安全費の区分　A", "    環境対策費計上しない。"}},
      {{"", 3, 3, 2, 3},
       {"    経費対象額は直接工事費＋仮設費", "    共通運搬費の区分　推進工事（市街）B",
        "    安全費の区分　B", "    環境対策費（市街地）計上する。"}},
      // A value that matches no choice gives no row.
      {{"", 1, 1, 3, 2},
       {"    経費対象額は直接工事費＋仮設費（運搬費率のみ）", "    共通運搬費の区分　開削工事",
        "    環境対策費計上する。"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.summary.back());
    ScreenModelConsole screen;
    Estimate shown;
    shown.settings = row.settings;
    showInputMenu(shown, screen);
    for (std::size_t i = 0; i < row.summary.size(); ++i) {
      EXPECT_EQ(screen.row(6 + static_cast<int>(i)), row.summary[i]);
    }
    // The separator follows the last summary row directly, on row 10 after four rows and on row 9
    // after three: a missing row closes up and leaves no gap.
    EXPECT_TRUE(screen.row(6 + static_cast<int>(row.summary.size())).starts_with("    －"));
  }
}

TEST_F(InputMenuTest, ProjectNameFollowsItsLabel) {
  estimate.settings.projectName = "第１工区";
  show();
  EXPECT_EQ(console.row(4), "    工事名：第１工区");
}

// Each amount item by its number, its word and its function key.
TEST_F(InputMenuTest, AmountEntriesStoreEveryNumber) {
  struct Row {
    const char* number;
    int key;
    std::string_view label;
    // A pointer to member lets one loop preset and read back a different amount for each row.
    double CostInputs::*field;
    const char* typed;
    double stored;
  };
  const Row rows[] = {
      {"2", 2, kDirectCostLabel, &CostInputs::directCost, "12000000", 12000000},
      {"3", 3, kSecondaryProductsLabel, &CostInputs::secondaryProductsCost, "-5000", -5000},
      {"4", 4, kBuiltUpTransportLabel, &CostInputs::builtUpTransport, "1234.5", 1234.5},
      {"5", 5, kBuiltUpPreparationLabel, &CostInputs::builtUpPreparation, "0", 0},
      {"6", 6, kBuiltUpTechnicalManagementLabel, &CostInputs::builtUpTechnicalManagement, "1e6",
       1e6},
      {"7", 7, kTemporaryWorksLabel, &CostInputs::temporaryWorksCost, "300000", 300000},
      {"8", 8, kServicesLabel, &CostInputs::servicesCost, "0.25", 0.25},
      {"9", 9, kBuiltUpSafetyLabel, &CostInputs::builtUpSafety, "77", 77},
      {"10", 10, kBuiltUpEnvironmentLabel, &CostInputs::builtUpEnvironment, "88", 88},
  };
  const std::string_view words[] = {kDirectCostWord,
                                    kSecondaryProductsWord,
                                    kBuiltUpTransportWord,
                                    kBuiltUpPreparationWord,
                                    kBuiltUpTechnicalManagementWord,
                                    kTemporaryWorksWord,
                                    kServicesWord,
                                    kBuiltUpSafetyWord,
                                    kBuiltUpEnvironmentWord};
  // words has no key of its own and is matched to rows by index, so the two tables must stay in
  // the same order.
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.number);
    for (int way = 0; way < 3; ++way) {
      SCOPED_TRACE(testing::Message() << "way " << way);
      ScreenModelConsole screen;
      Estimate edited;
      resetEstimate(edited);
      // 999 is none of the typed values, so an entry that stored nothing is noticed. With the
      // reset value left in place, the typed "0" would pass without being stored.
      edited.inputs.*row.field = 999;
      if (way == 0) screen.typeLine(row.number);
      if (way == 1) screen.typeLine(words[i]);
      if (way == 2) screen.pressKey(row.key);
      // A key press answers the command prompt without a typed line, so in all three ways this is
      // the answer to the second prompt.
      screen.typeLine(row.typed);
      EXPECT_EQ(showInputMenu(edited, screen), FlowState::InputMenu);
      EXPECT_EQ(edited.inputs.*row.field, row.stored);
      // Stops here on a wrong count, since the next line reads the second prompt.
      ASSERT_EQ(screen.prompts().size(), 2u);
      EXPECT_EQ(screen.prompts()[1], row.label);
      // The entry's row has scrolled up by the line end after it.
      EXPECT_TRUE(screen.row(23).starts_with(row.label));
      EXPECT_EQ(screen.colourAt(23, 1), kEntry);
    }
  }
}

TEST_F(InputMenuTest, EmptyAmountIsZeroAndFractionsShowRounded) {
  estimate.inputs.directCost = 5000;
  // Each show() takes two of these lines. The empty amount replaces 5000 by 0 instead of keeping
  // it, and 1234.5 is stored whole but shown as 1,235., where rounding halves to even would give
  // 1,234.
  console.typeLines({"2", "", "3", "1234.5"});
  EXPECT_EQ(show(), FlowState::InputMenu);
  EXPECT_EQ(estimate.inputs.directCost, 0);
  EXPECT_EQ(show(), FlowState::InputMenu);
  EXPECT_EQ(estimate.inputs.secondaryProductsCost, 1234.5);
  // The script is used up by now, so this call only draws the menu with the stored amounts.
  show();
  EXPECT_EQ(console.row(13), "    ３．二  次  製  品  費               1,235.");
}

TEST_F(InputMenuTest, CommandsAndTheirNextStates) {
  struct Row {
    const char* answer;
    FlowState next;
  };
  // Blanks alone count as the empty answer, but a blank inside a word does not match, nor do
  // full-width forms of a digit or letter. What matches no command leads back to the menu.
  const Row rows[] = {
      {"", FlowState::Settings},
      {"   ", FlowState::Settings},
      {"B", FlowState::Settings},
      {"b", FlowState::Settings},
      {"0", FlowState::End},
      {"Q", FlowState::End},
      {"q", FlowState::End},
      {"1", FlowState::DirectCostCheck},
      {"11", FlowState::DirectCostCheck},
      {"計算", FlowState::DirectCostCheck},
      {"12", FlowState::InputMenu},
      {"N", FlowState::InputMenu},
      {"C", FlowState::InputMenu},
      {"１", FlowState::InputMenu},
      {"Ｂ", FlowState::InputMenu},
      {"計 算", FlowState::InputMenu},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "answer \"" << row.answer << "\"");
    ScreenModelConsole screen;
    Estimate edited;
    resetEstimate(edited);
    // A value other than zero, so that a command that cleared or overwrote the amount would show
    // in the last check.
    edited.inputs.directCost = 4000;
    screen.typeLine(row.answer);
    EXPECT_EQ(showInputMenu(edited, screen), row.next);
    // A single prompt means that the answer was not taken for an amount item, which would have
    // asked a second time.
    EXPECT_EQ(screen.prompts().size(), 1u);
    // The labels are taken away only on the way to the direct cost check; the other states here,
    // End among them, leave them visible.
    EXPECT_EQ(screen.labelsVisible(), row.next != FlowState::DirectCostCheck);
    EXPECT_EQ(edited.inputs.directCost, 4000);
  }
}

TEST_F(InputMenuTest, KeyOneRequestsTheCalculation) {
  console.pressKey(1);
  EXPECT_EQ(show(), FlowState::DirectCostCheck);
  EXPECT_EQ(console.answers().back(), "計算");
}

TEST(CheckDirectCost, AtLeastOneThousandPasses) {
  struct Row {
    double directCost;
    FlowState next;
  };
  // The limit is compared without rounding: 999.999 is refused although it would round to 1000.
  const Row rows[] = {{1000, FlowState::Calculation}, {12000000, FlowState::Calculation},
                      {999, FlowState::InputMenu},    {999.999, FlowState::InputMenu},
                      {0, FlowState::InputMenu},      {-5000, FlowState::InputMenu}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "direct cost " << row.directCost);
    ScreenModelConsole screen;
    Estimate estimate;
    estimate.inputs.directCost = row.directCost;
    // Queued in every case to tell the two paths apart: a refused cost uses it up as the
    // acknowledgement, so 0 answers remain, while a passed one asks nothing and leaves 1.
    screen.typeLine("");
    EXPECT_EQ(checkDirectCost(estimate, screen), row.next);
    // The blinking colour stays set after a passed check too, so whatever writes next has to
    // choose its own.
    EXPECT_EQ(screen.currentColour(), kBlinkingRed);
    EXPECT_EQ(screen.pendingAnswers(), row.next == FlowState::Calculation ? 1u : 0u);
  }
}

TEST(CheckDirectCost, MessageBlinksAndAnyNumberAcknowledges) {
  ScreenModelConsole screen;
  // Not reset or filled in: the test relies on a new Estimate having a direct cost below 1000.
  Estimate estimate;
  screen.typeLine("5");
  EXPECT_EQ(checkDirectCost(estimate, screen), FlowState::InputMenu);
  EXPECT_EQ(screen.colourRuns(1), (Runs{{"  直接工事費を再入力　何かキーを ? 5", kBlinkingRed}}));
  // The message is written before the question, whose own prompt is empty, so only "" is recorded
  // here although the row shows both.
  EXPECT_EQ(screen.prompts(), std::vector<std::string>{""});

  // With nothing typed the acknowledgement meets the end of input, which ends the program instead
  // of returning to the menu.
  ScreenModelConsole ended;
  EXPECT_EQ(checkDirectCost(estimate, ended), FlowState::End);
}

}  // namespace
