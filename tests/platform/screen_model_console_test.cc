/*
 * Drives a ScreenModelConsole the way a program would and checks the grid of 24 rows and 80
 * columns that it keeps, with a colour for each written cell. Rows and columns count from 1, and a
 * full-width character takes two columns. Input is a script: typeLine() and pressKey() queue it,
 * and readLine() then takes it. Prompts and echoed answers go onto the same grid, so they scroll
 * and take colours too.
 */
#include "tests/support/screen_model_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Runs = std::vector<ColouredText>;

TEST(ScreenModelConsole, RowsKeepWrittenSpacesAndTrimOnRequest) {
  ScreenModelConsole screen;
  screen.writeLine("");
  screen.writeLine("  工事名　  ");
  EXPECT_EQ(screen.row(1), "");
  EXPECT_EQ(screen.row(2), "  工事名　  ");
  // Only the ASCII spaces are trimmed; the full-width space after the name stays.
  EXPECT_EQ(screen.trimmedRow(2), "  工事名　");
  // The text is 12 columns wide (2 + 6 + 2 + 2, the full-width space taking two), so 68 spaces
  // fill the row to 80.
  EXPECT_EQ(screen.paddedRow(2), "  工事名　  " + std::string(68, ' '));
  EXPECT_EQ(screen.screenText(), "\n  工事名　\n");
  EXPECT_EQ(screen.cursor(), (ScreenPosition{3, 1}));
}

TEST(ScreenModelConsole, ColoursFollowEveryCellOfAFullWidthCharacter) {
  ScreenModelConsole screen;
  screen.setColor(3);
  screen.writeText("区分の番号 ");
  screen.setColor(6);
  screen.writeText(" 2 ");
  screen.writeLine("");
  // Columns are Shift-JIS bytes: "区分の番号" takes columns 1 to 10.
  EXPECT_EQ(screen.colourAt(1, 1), 3);
  EXPECT_EQ(screen.colourAt(1, 10), 3);
  EXPECT_EQ(screen.colourAt(1, 11), 3);
  EXPECT_EQ(screen.colourAt(1, 12), 6);
  EXPECT_EQ(screen.colourAt(1, 14), 6);
  EXPECT_EQ(screen.colourAt(1, 15), ScreenModelConsole::kUnwritten);
  EXPECT_EQ(screen.colourRuns(1), (Runs{{"区分の番号 ", 3}, {" 2 ", 6}}));
}

TEST(ScreenModelConsole, AFullRowThenALineEndTakesOneRow) {
  ScreenModelConsole screen;
  // Eighty characters leave the cursor waiting past the edge, so the line end that follows goes to
  // row 2 and leaves no blank row.
  screen.writeLine(std::string(80, 'a'));
  screen.writeLine("b");
  EXPECT_EQ(screen.row(1), std::string(80, 'a'));
  EXPECT_EQ(screen.row(2), "b");
  EXPECT_EQ(screen.cursor(), (ScreenPosition{3, 1}));
}

TEST(ScreenModelConsole, TextWrapsAfterColumn80) {
  ScreenModelConsole screen;
  screen.writeText(std::string(80, 'a'));
  // Column 81 means a wrap still to come; it is made when the next character arrives.
  EXPECT_EQ(screen.cursor(), (ScreenPosition{1, 81}));
  screen.writeText("bc");
  EXPECT_EQ(screen.row(2), "bc");
  EXPECT_EQ(screen.cursor(), (ScreenPosition{2, 3}));
}

TEST(ScreenModelConsole, AWideCharacterThatDoesNotFitWrapsWhole) {
  ScreenModelConsole screen;
  screen.setColor(6);
  screen.writeText(std::string(79, 'a'));
  // Only column 80 is free and the character needs two, so that cell stays unwritten and the
  // character takes columns 1 and 2 of row 2.
  screen.writeText("工");
  EXPECT_EQ(screen.row(1), std::string(79, 'a'));
  EXPECT_EQ(screen.colourAt(1, 80), ScreenModelConsole::kUnwritten);
  EXPECT_EQ(screen.row(2), "工");
  EXPECT_EQ(screen.colourAt(2, 2), 6);
  EXPECT_EQ(screen.cursor(), (ScreenPosition{2, 3}));
}

TEST(ScreenModelConsole, HalfWidthKatakanaTakeOneColumn) {
  ScreenModelConsole screen;
  screen.writeText("ｽﾍﾟｰｽ");
  // Five characters, the sound mark counted as one, move the cursor from column 1 to 6.
  EXPECT_EQ(screen.cursor(), (ScreenPosition{1, 6}));
}

TEST(ScreenModelConsole, ALineEndOnTheBottomRowScrollsUp) {
  ScreenModelConsole screen;
  for (int n = 1; n <= 24; ++n) {
    screen.setColor(n);
    screen.writeLine("row " + std::to_string(n));
  }
  // The 24th line end scrolled: row 1 went off the top.
  EXPECT_EQ(screen.row(1), "row 2");
  EXPECT_EQ(screen.row(23), "row 24");
  // Colour n was set for line n, so 24 here shows that colours move up with their text.
  EXPECT_EQ(screen.colourAt(23, 1), 24);
  EXPECT_EQ(screen.row(24), "");
  EXPECT_EQ(screen.cursor(), (ScreenPosition{24, 1}));
}

TEST(ScreenModelConsole, WrappingOnTheBottomRowScrollsUp) {
  ScreenModelConsole screen;
  for (int n = 1; n < 24; ++n) screen.writeLine(std::to_string(n));
  // The 23 line ends above bring the cursor to row 24 without a scroll; the x's fill that row and
  // the y forces one.
  screen.writeText(std::string(80, 'x') + "y");
  EXPECT_EQ(screen.row(1), "2");
  EXPECT_EQ(screen.row(23), std::string(80, 'x'));
  EXPECT_EQ(screen.row(24), "y");
}

TEST(ScreenModelConsole, AnAnswerOnTheBottomRowScrollsTheScreen) {
  ScreenModelConsole screen;
  for (int n = 1; n < 24; ++n) screen.writeLine(std::to_string(n));
  screen.setColor(7);
  screen.typeLine("5000");
  EXPECT_EQ(screen.readLine("    ３．二  次  製  品  費    "), "5000");
  EXPECT_EQ(screen.row(1), "2");
  EXPECT_EQ(screen.colourRuns(23), (Runs{{"    ３．二  次  製  品  費    ? 5000", 7}}));
  EXPECT_EQ(screen.row(24), "");
  EXPECT_EQ(screen.cursor(), (ScreenPosition{24, 1}));
}

TEST(ScreenModelConsole, ClearScreenEmptiesTheGridAndHomesTheCursor) {
  ScreenModelConsole screen;
  EXPECT_EQ(screen.clearCount(), 0);
  screen.writeLine("old");
  screen.writeText("text");
  screen.clearScreen();
  EXPECT_EQ(screen.screenText(), "");
  EXPECT_EQ(screen.colourAt(1, 1), ScreenModelConsole::kUnwritten);
  EXPECT_EQ(screen.cursor(), (ScreenPosition{1, 1}));
  EXPECT_EQ(screen.clearCount(), 1);
}

TEST(ScreenModelConsole, ReadLineEchoesTheAnswerInTheCurrentColour) {
  ScreenModelConsole screen;
  screen.typeLine("N");
  screen.setColor(10);
  EXPECT_EQ(screen.readLine("番号"), "N");
  EXPECT_EQ(screen.colourRuns(1), (Runs{{"番号? N", 10}}));
  EXPECT_EQ(screen.cursor(), (ScreenPosition{2, 1}));
  EXPECT_EQ(screen.prompts(), std::vector<std::string>{"番号"});
  EXPECT_EQ(screen.answers(), std::vector<std::string>{"N"});
}

TEST(ScreenModelConsole, AnEmptyScriptEndsTheInput) {
  ScreenModelConsole screen;
  // With nothing queued, the prompt is still shown and noted, and the result is nullopt.
  EXPECT_EQ(screen.readLine("終了しますか。Y / N "), std::nullopt);
  EXPECT_EQ(screen.row(1), "終了しますか。Y / N ? ");
  EXPECT_EQ(screen.prompts().size(), 1u);
}

TEST(ScreenModelConsole, AKeyPressTypesItsTextAndItsCarriageReturnSubmits) {
  ScreenModelConsole screen;
  screen.defineKey(1, "名称\r");
  screen.defineKey(2, "12");
  screen.defineKey(3, "x\ry");
  screen.pressKey(1);
  screen.pressKey(2);  // no carriage return: joins the next entry
  screen.typeLine("34");
  screen.pressKey(3);  // what follows the carriage return is typed ahead
  screen.typeLine("z");
  // The queue reads 名称, CR, 12, 34, CR, x, CR, y, z, CR, which makes four entries and then the end
  // of the input.
  EXPECT_EQ(screen.readLine(""), "名称");
  EXPECT_EQ(screen.readLine(""), "1234");
  EXPECT_EQ(screen.readLine(""), "x");
  EXPECT_EQ(screen.readLine(""), "yz");
  EXPECT_EQ(screen.readLine(""), std::nullopt);
  EXPECT_EQ(screen.row(1), "? 名称");
  EXPECT_EQ(screen.row(2), "? 1234");
}

TEST(ScreenModelConsole, AKeyTypesTheTextDefinedWhenTheLineIsRead) {
  ScreenModelConsole screen;
  screen.defineKey(1, "名称\r");
  screen.pressKey(1);
  // pressKey() queues the key and not its text, so this later definition is the one typed.
  screen.defineKey(1, "計算\r");
  EXPECT_EQ(screen.readLine(""), "計算");
}

TEST(ScreenModelConsole, KeepsTheLabelLineTheKeysAndTheBell) {
  ScreenModelConsole screen;
  EXPECT_FALSE(screen.labelsVisible());
  screen.defineKey(10, "次面\r");
  // Key 11 is dropped without an error, and keyText() gives the same empty string for it as for
  // the undefined key 1.
  screen.defineKey(11, "ignored");
  screen.showKeyLabels(true);
  screen.beep();
  screen.beep();
  EXPECT_TRUE(screen.labelsVisible());
  EXPECT_EQ(screen.keyText(10), "次面\r");
  EXPECT_EQ(screen.keyText(1), "");
  EXPECT_EQ(screen.keyText(11), "");
  EXPECT_EQ(screen.beepCount(), 2);
}

}  // namespace
