/*
 * Checks the result screen by letting showResultScreen write to a model console and reading back
 * its rows, colours and cursor. plainEstimate gives an estimate without limits, and
 * flaggedEstimate builds on it by setting the limit flags and the environmental cap. Rows and
 * columns count from 1, and rows are compared as UTF-8 text, while pointColumns goes back to
 * Shift-JIS to measure where the amounts end. A last console type counts null texts on their way
 * into the model.
 */
#include "output/result_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/sjis.h"
#include "tests/support/screen_model_console.h"

namespace {

// An amount field as it stands on the screen: right-aligned in 17 columns.
std::string amount(const std::string& digits) {
  // Behind a 14-column label the point falls in column 31. The unsigned subtraction allows at most
  // 16 characters.
  return std::string(17 - digits.size() - 1, ' ') + digits + ".";
}

// The labelled target: 11 columns of label, then the 15-column field.
std::string target(const std::string& digits) { return "  対象額 = " + amount(digits).substr(2); }

// A calculated estimate in which no minimum applies (values as the
// calculation gives them for these inputs).
Estimate plainEstimate() {
  Estimate e;
  e.settings.projectName = "第３工区　下水道管渠布設工事";
  // The categories stand both in the settings and in the results. Tests that change one change the
  // other as well, so that the two do not contradict each other.
  e.settings.safetyCategory = 2;
  e.settings.environmentCategory = 2;
  e.results.categories.safety = 2;
  e.results.categories.environment = 2;
  e.inputs.directCost = 12'000'000;
  e.inputs.secondaryProductsCost = 1'500'001;
  e.inputs.builtUpTransport = 10'000;
  e.inputs.builtUpPreparation = 20'000;
  e.inputs.builtUpTechnicalManagement = 30'000;
  e.inputs.temporaryWorksCost = 500'000;
  e.inputs.servicesCost = 40'000;
  e.inputs.builtUpSafety = 50'000;
  e.inputs.builtUpEnvironment = 60'000;
  CostResults& r = e.results;
  r.transport.amount = 280'000;
  r.preparation.amount = 270'000;
  r.technicalManagement.amount = 120'000;
  r.targetAmount = 12'990'000;
  r.siteFacilities.amount = 194'000;
  r.workerTransport.amount = 259'000;
  r.safety.amount = 281'000;
  r.environment.amount = 171'000;
  r.netConstructionCost = 13'735'000;
  r.commonTemporaryCost = 1'735'000;
  // The net cost less half of the secondary products: 13,735,000 - 750,000.5. The odd input of
  // 1,500,001 is what brings in the half yen that the screen has to round.
  r.siteManagementTarget = 12'984'999.5;
  r.siteManagement.amount = 1'363'000;
  r.constructionCost = 15'098'000;
  r.generalAdministration.amount = 1'962'000;
  r.constructionPrice = 17'060'000;
  return e;
}

// Every flag that can be set, safety category A, the cap of category 2.
Estimate flaggedEstimate() {
  Estimate e = plainEstimate();
  e.settings.safetyCategory = 1;
  e.results.categories.safety = 1;
  e.inputs.directCost = 350'000'000;
  // 1.13 % of the 350,000,000 at which the cap starts.
  e.results.environment.amount = 3'955'000;
  e.results.environmentCapped = true;
  // The amounts and targets of these items stay those of plainEstimate, so the rows differ only by
  // the mark.
  for (ItemResult* item : {&e.results.siteFacilities, &e.results.workerTransport, &e.results.safety,
                           &e.results.siteManagement, &e.results.generalAdministration}) {
    item->limitApplied = true;
  }
  return e;
}

// The Shift-JIS column (1-based) of every '.' in a row.
std::string pointColumns(const std::string& row) {
  // In Shift-JIS a byte is a column, and the second byte of a two-byte character is at least 0x40,
  // so it cannot be mistaken for a point. A row that cannot be encoded gives an empty string and
  // fails the comparison.
  const std::string bytes = encodeSjis(row).value_or("");
  std::string columns;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '.') columns += std::to_string(i + 1) + " ";
  }
  return columns;
}

TEST(ResultScreen, WritesTheRowsOfAnEstimateWithoutMinimums) {
  ScreenModelConsole console;
  showResultScreen(plainEstimate(), console);

  // Rows that can carry the limit mark end in eight blanks when no limit applies, the width of the
  // mark itself.
  const std::string none(8, ' ');
  const std::string rows[] = {
      "",
      "工事名称　第３工区　下水道管渠布設工事",
      "直 接 工 事 費" + amount("12,000,000") + "  ２次製品費" + amount("1,500,001"),
      "率による運搬費" + amount("280,000"),
      "積み上げ運搬費" + amount("10,000"),
      "率による準備費" + amount("270,000"),
      "積み上げ準備費" + amount("20,000"),
      "技 術 管 理 費" + amount("120,000"),
      "積上技術管理費" + amount("30,000"),
      "仮    設    費" + amount("500,000"),
      "役    務    費" + amount("40,000"),
      "営  繕  損  料" + amount("194,000") + target("12,990,000") + none,
      " 労務者輸送費 " + amount("259,000") + none,
      "安  全  費  Ｂ" + amount("281,000") + none,
      "積み上げ安全費" + amount("50,000"),
      "環境対策費    " + amount("171,000") + " ",
      "積上環境対策費" + amount("60,000"),
      "共 通 仮 設 費" + amount("1,735,000"),
      "純  工  事  費" + amount("13,735,000"),
      // The half yen of the target is shown to the nearest yen.
      "現 場 管 理 費" + amount("1,363,000") + target("12,985,000") + none,
      "工  事  原  価" + amount("15,098,000"),
      "一 般 管 理 費" + amount("1,962,000") + none,
      "工  事  価  格" + amount("17,060,000"),
  };
  for (int n = 1; n <= 23; ++n) {
    SCOPED_TRACE("row " + std::to_string(n));
    EXPECT_EQ(console.row(n), rows[n - 1]);
  }
  // The last line end leaves the cursor at the start of an empty bottom row, with the colour back
  // at 7.
  EXPECT_EQ(console.row(24), "");
  EXPECT_EQ(console.cursor(), (ScreenPosition{24, 1}));
  EXPECT_EQ(console.currentColour(), 7);

  // Every first amount ends in column 31; the second ones where they belong.
  EXPECT_EQ(pointColumns(console.row(3)), "31 60 ");
  // The target's 26 columns follow the first amount: 31 + 11 + 15 = 57. On row 3 a 12-column label
  // and a full field give 31 + 12 + 17 = 60.
  EXPECT_EQ(pointColumns(console.row(12)), "31 57 ");
  EXPECT_EQ(pointColumns(console.row(20)), "31 57 ");
  for (int n = 4; n <= 23; ++n) {
    SCOPED_TRACE("row " + std::to_string(n));
    EXPECT_EQ(pointColumns(console.row(n)).substr(0, 3), "31 ");
  }
}

TEST(ResultScreen, ColoursRowByRow) {
  ScreenModelConsole console;
  showResultScreen(plainEstimate(), console);
  for (int n = 2; n <= 23; ++n) {
    // Rows 18 and 23, the common temporary cost and the construction price, stand out from the
    // other amounts.
    const int expected = n <= 3 ? 6 : (n == 18 || n == 23) ? 7 : 3;
    SCOPED_TRACE("row " + std::to_string(n));
    const auto runs = console.colourRuns(n);
    // A single run means that label, amount and tail share one colour; the assertion also guards
    // the access to runs[0].
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].colour, expected);
  }
}

TEST(ResultScreen, MarksEveryLimitAndShowsTheCap) {
  ScreenModelConsole console;
  showResultScreen(flaggedEstimate(), console);
  const std::string mark = "  限度額";
  EXPECT_EQ(console.row(12), "営  繕  損  料" + amount("194,000") + target("12,990,000") + mark);
  EXPECT_EQ(console.row(13), " 労務者輸送費 " + amount("259,000") + mark);
  EXPECT_EQ(console.row(14), "安  全  費  Ａ" + amount("281,000") + mark);
  EXPECT_EQ(console.row(16),
            "環境対策費    " + amount("3,955,000") + "　3,955,000円を限度とする。 ");
  EXPECT_EQ(console.row(20), "現 場 管 理 費" + amount("1,363,000") + target("12,985,000") + mark);
  EXPECT_EQ(console.row(22), "一 般 管 理 費" + amount("1,962,000") + mark);
  // The cap text fills columns 32 to 58 and the closing blank column 59.
  EXPECT_EQ(sjisWidth(console.row(16)), 59);
}

TEST(ResultScreen, ShowsTheCapTextOnlyFromTheCapAndForTheCountedCategories) {
  struct Row {
    const char* name;
    int category;
    bool capped;  // as the calculation decides it
    double directCost;
    std::string cap;
  };
  // The two cap amounts are 1.13 % and 1.63 % of 350,000,000. The text stays the same at
  // 900,000,000, and it does not follow the amount, which is left at 171,000. The category 2 text
  // opens with one full-width blank and the category 3 text with two plain ones, both two columns
  // wide.
  const Row rows[] = {
      {"category 2 at the cap", 2, true, 350'000'000, "　3,955,000円を限度とする。"},
      {"category 3 at the cap", 3, true, 350'000'000, "  5,705,000円を限度とする。"},
      {"category 3 above the cap", 3, true, 900'000'000, "  5,705,000円を限度とする。"},
      {"category 2 one yen below", 2, false, 349'999'999, ""},
      {"category 1 at the cap", 1, false, 350'000'000, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Estimate e = plainEstimate();
    e.settings.environmentCategory = static_cast<float>(row.category);
    e.results.categories.environment = row.category;
    e.results.environmentCapped = row.capped;
    e.inputs.directCost = row.directCost;
    e.results.environment.amount = row.category == 1 ? 0 : 171'000;
    ScreenModelConsole console;
    showResultScreen(e, console);
    EXPECT_EQ(console.row(16),
              "環境対策費    " + amount(row.category == 1 ? "0" : "171,000") + row.cap + " ");
  }
}

TEST(ResultScreen, AnEmptyProjectNameLeavesTheLabelAlone) {
  Estimate e = plainEstimate();
  e.settings.projectName.clear();
  ScreenModelConsole console;
  showResultScreen(e, console);
  EXPECT_EQ(console.row(2), "工事名称　");
  // 19 counts UTF-8 bytes: five characters of three bytes and four blanks.
  EXPECT_EQ(console.row(3).substr(0, 19), "直 接 工 事 費");
}

TEST(ResultScreen, AProjectNameWiderThanTheRowMovesTheLaterRowsDownByOne) {
  Estimate e = plainEstimate();
  // The 10-column label and the 70 letters fill the row's 80 columns exactly, so the break falls
  // just before the remaining five columns.
  e.settings.projectName = std::string(70, 'K') + "工事a";  // 75 columns
  ScreenModelConsole console;
  showResultScreen(e, console);
  // The name takes two rows, and the bottom row scrolls the empty top row away.
  EXPECT_EQ(console.row(1), "工事名称　" + std::string(70, 'K'));
  EXPECT_EQ(console.row(2), "工事a");
  // Moved down by the long name and up again by the scroll, the later rows are back at their usual
  // numbers.
  EXPECT_EQ(console.row(3),
            "直 接 工 事 費" + amount("12,000,000") + "  ２次製品費" + amount("1,500,001"));
  EXPECT_EQ(console.row(23), "工  事  価  格" + amount("17,060,000"));
  EXPECT_EQ(console.row(24), "");
  EXPECT_EQ(console.cursor(), (ScreenPosition{24, 1}));
}

// The consoles hand texts to C stdio, which must never get a null pointer,
// not even for an empty text.
class NullViewCountingConsole : public ScreenModelConsole {
 public:
  // Counts first and then passes the text on, so the screen is still built as in the base class. A
  // default-constructed view has a null pointer, while a view of an empty literal does not.
  void writeText(std::string_view text) override {
    nullViews += text.data() == nullptr ? 1 : 0;
    ScreenModelConsole::writeText(text);
  }
  void writeLine(std::string_view text) override {
    nullViews += text.data() == nullptr ? 1 : 0;
    ScreenModelConsole::writeLine(text);
  }
  int nullViews = 0;
};

// None of the three estimates is capped, so the place of the cap text is empty in each, the case
// in which a null view could slip through.
TEST(ResultScreen, NeverWritesANullText) {
  for (float category : {1.0f, 2.0f, 3.0f}) {
    Estimate e = plainEstimate();
    e.settings.environmentCategory = category;
    e.results.categories.environment = static_cast<int>(category);
    NullViewCountingConsole console;
    showResultScreen(e, console);
    EXPECT_EQ(console.nullViews, 0) << "category " << category;
  }
}

}  // namespace
