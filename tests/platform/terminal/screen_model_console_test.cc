/*
 * Checks the in-memory screen of 24 rows and 80 columns that stands in for a terminal in tests.
 * Writes, colours and echoed answers land in a CellGrid, which the tests then read back as row
 * texts, colour runs and the cursor. Input is scripted: typeLine and pressKey queue it before
 * readLine takes it. The console's own rows and columns count from 1, those of its grid from 0.
 * The later tests replay the same steps on a bare CellGrid and compare every cell, so that the two
 * cannot drift apart.
 */
#include "tests/support/screen_model_console.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/cell_grid.h"

namespace {

using Runs = std::vector<ColouredText>;

// The text takes 12 columns: 2 spaces, 6 for the kanji, 2 for the full-width space and 2 more
// spaces, which leaves 68 to pad. Trimming drops only the ASCII spaces, not the full-width one.
// screenText leaves out the empty rows below the last text.
TEST(ScreenModelConsole, RowsKeepWrittenSpacesAndTrimOnRequest) {
  ScreenModelConsole screen;
  screen.writeLine("");
  screen.writeLine("  工事名　  ");
  EXPECT_EQ(screen.row(1), "");
  EXPECT_EQ(screen.row(2), "  工事名　  ");
  EXPECT_EQ(screen.trimmedRow(2), "  工事名　");
  EXPECT_EQ(screen.paddedRow(2), "  工事名　  " + std::string(68, ' '));
  EXPECT_EQ(screen.screenText(), "\n  工事名　\n");
  EXPECT_EQ(screen.cursor(), (ScreenPosition{3, 1}));
}

// A colour applies to what is written after it. Written spaces carry one too, so column 11 has
// colour 3, while column 15, never written, has none.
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

// Filling column 80 does not itself move to the next row; if it did, the line end would add an
// empty row and "b" would land on row 3.
TEST(ScreenModelConsole, AFullRowThenALineEndTakesOneRow) {
  ScreenModelConsole screen;
  screen.writeLine(std::string(80, 'a'));
  screen.writeLine("b");
  EXPECT_EQ(screen.row(1), std::string(80, 'a'));
  EXPECT_EQ(screen.row(2), "b");
  EXPECT_EQ(screen.cursor(), (ScreenPosition{3, 1}));
}

TEST(ScreenModelConsole, TextWrapsAfterColumn80) {
  ScreenModelConsole screen;
  screen.writeText(std::string(80, 'a'));
  // Column 81 stands for a full row whose wrap is still pending; the next character performs it.
  EXPECT_EQ(screen.cursor(), (ScreenPosition{1, 81}));
  screen.writeText("bc");
  EXPECT_EQ(screen.row(2), "bc");
  EXPECT_EQ(screen.cursor(), (ScreenPosition{2, 3}));
}

// At column 80 only one column is left and the kanji needs two. It moves whole to row 2, and
// column 80 stays unwritten rather than becoming a coloured space.
TEST(ScreenModelConsole, AWideCharacterThatDoesNotFitWrapsWhole) {
  ScreenModelConsole screen;
  screen.setColor(6);
  screen.writeText(std::string(79, 'a'));
  screen.writeText("工");
  EXPECT_EQ(screen.row(1), std::string(79, 'a'));
  EXPECT_EQ(screen.colourAt(1, 80), ScreenModelConsole::kUnwritten);
  EXPECT_EQ(screen.row(2), "工");
  EXPECT_EQ(screen.colourAt(2, 2), 6);
  EXPECT_EQ(screen.cursor(), (ScreenPosition{2, 3}));
}

// The text has five characters, as the ﾟ is one of its own with its own column, so the cursor ends
// at column 6.
TEST(ScreenModelConsole, HalfWidthKatakanaTakeOneColumn) {
  ScreenModelConsole screen;
  screen.writeText("ｽﾍﾟｰｽ");
  EXPECT_EQ(screen.cursor(), (ScreenPosition{1, 6}));
}

// Each row's colour is its number, so the check at row 23 shows that colours move up together with
// their text.
TEST(ScreenModelConsole, ALineEndOnTheBottomRowScrollsUp) {
  ScreenModelConsole screen;
  for (int n = 1; n <= 24; ++n) {
    screen.setColor(n);
    screen.writeLine("row " + std::to_string(n));
  }
  // The 24th line end scrolled: row 1 went off the top.
  EXPECT_EQ(screen.row(1), "row 2");
  EXPECT_EQ(screen.row(23), "row 24");
  EXPECT_EQ(screen.colourAt(23, 1), 24);
  EXPECT_EQ(screen.row(24), "");
  EXPECT_EQ(screen.cursor(), (ScreenPosition{24, 1}));
}

TEST(ScreenModelConsole, WrappingOnTheBottomRowScrollsUp) {
  ScreenModelConsole screen;
  // These 23 line ends leave the cursor on row 24 with nothing scrolled yet. The 80 x's then fill
  // that row, and only the "y" after them scrolls.
  for (int n = 1; n < 24; ++n) screen.writeLine(std::to_string(n));
  screen.writeText(std::string(80, 'x') + "y");
  EXPECT_EQ(screen.row(1), "2");
  EXPECT_EQ(screen.row(23), std::string(80, 'x'));
  EXPECT_EQ(screen.row(24), "y");
}

// The question is written on row 24, but the line end after the echoed answer scrolls it to row
// 23. Tests that look for a question must allow for this.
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

// The "? " appears on the screen but not in prompts(), which keeps the text as the caller passed
// it.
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

// With nothing queued the question is still shown and recorded before the input ends.
TEST(ScreenModelConsole, AnEmptyScriptEndsTheInput) {
  ScreenModelConsole screen;
  EXPECT_EQ(screen.readLine("終了しますか。Y / N "), std::nullopt);
  EXPECT_EQ(screen.row(1), "終了しますか。Y / N ? ");
  EXPECT_EQ(screen.prompts().size(), 1u);
}

// Queued input is one stream of characters in which a carriage return ends a line. Key 2 has none,
// so "12" joins the "34" typed next; key 3 submits "x" and leaves "y", which joins "z" to give
// "yz".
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
  EXPECT_EQ(screen.readLine(""), "名称");
  EXPECT_EQ(screen.readLine(""), "1234");
  EXPECT_EQ(screen.readLine(""), "x");
  EXPECT_EQ(screen.readLine(""), "yz");
  EXPECT_EQ(screen.readLine(""), std::nullopt);
  EXPECT_EQ(screen.row(1), "? 名称");
  EXPECT_EQ(screen.row(2), "? 1234");
}

// The queue holds the key press, not its text, so redefining the key before the read changes the
// answer.
TEST(ScreenModelConsole, AKeyTypesTheTextDefinedWhenTheLineIsRead) {
  ScreenModelConsole screen;
  screen.defineKey(1, "名称\r");
  screen.pressKey(1);
  screen.defineKey(1, "計算\r");
  EXPECT_EQ(screen.readLine(""), "計算");
}

TEST(ScreenModelConsole, KeepsTheLabelLineTheKeysAndTheBell) {
  ScreenModelConsole screen;
  EXPECT_FALSE(screen.labelsVisible());
  screen.defineKey(10, "次面\r");
  // Key 10 is the last one; defining key 11 has no effect and its text reads back empty.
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

// The same writes to the terminal's path (its CellGrid, written as
// TerminalConsole::writeText and writeLine write it, the cursor placed as its
// line editing places it) and to the test console give the same cells.
struct GridStep {
  // One write, replayed on both screens: the cursor is moved if asked, then the text goes out in
  // its colour, then the line end if there is one.
  std::string text;
  bool lineEnd = false;
  std::optional<GridPosition> at;  // the cursor is put here first
  int colour = 7;
};

struct GridCase {
  const char* name;
  std::vector<GridStep> steps;
};

GridStep text(std::string written, int colour = 7) {
  return {std::move(written), false, {}, colour};
}
GridStep line(std::string written) { return {std::move(written), true, {}, 7}; }
GridStep textAt(GridPosition at, std::string written, int colour = 7) {
  return {std::move(written), false, at, colour};
}

std::vector<GridStep> rowsUpTo(int rows) {
  std::vector<GridStep> steps;
  // Giving each row its own colour lets the cell comparison notice a row that scrolled without its
  // colours.
  for (int n = 1; n <= rows; ++n) steps.push_back({"row " + std::to_string(n), true, {}, n});
  return steps;
}

TEST(ScreenModelConsole, ShowsTheCellsTheTerminalShows) {
  // The 24th line end scrolls once, and the "y" after 80 x's on the bottom row scrolls again.
  std::vector<GridStep> scroll = rowsUpTo(24);
  scroll.push_back(text(std::string(80, 'x') + "y"));
  // Here 23 rows leave the cursor on row 24 unscrolled. After 79 letters the first kanji does not
  // fit in column 80, so its wrap is what scrolls.
  std::vector<GridStep> wideAtBottom = rowsUpTo(23);
  wideAtBottom.push_back(text(std::string(79, 'a') + "工事"));
  // Some literals are split because a hex escape takes in every hex digit after it: "\x7F"
  // followed directly by D would be read as one longer number.
  const GridCase cases[] = {
      {"control characters",
       {line("A\x1b[2JB\tC\x7F"
             "D\xC2\x85"
             "E\x07"),
        text("\r\n")}},
      {"invalid UTF-8",
       {line("A\xFF"
             "B\xE3\x81"
             "C\xED\xA0\x80"
             "D")}},
      {"a wide character at column 80", {text(std::string(79, 'a') + "工"), line("b")}},
      {"a wide character filling column 80", {line(std::string(78, 'a') + "工"), text("c")}},
      {"the left half of a wide character overwritten", {text("工事", 3), textAt({0, 0}, "x", 6)}},
      {"the right half of a wide character overwritten", {text("工事", 3), textAt({0, 1}, "x", 6)}},
      {"a wide character over two halves", {text("a工事"), textAt({0, 2}, "区")}},
      {"a scroll at row 24", scroll},
      {"a wide character wrapping on row 24", wideAtBottom},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    CellGrid terminal(ScreenModelConsole::kRows, ScreenModelConsole::kColumns);
    ScreenModelConsole console;
    for (const GridStep& step : c.steps) {
      // The move must come before the write on both sides, since it decides which halves of wide
      // characters get overwritten.
      if (step.at) terminal.setCursor(*step.at);
      terminal.write(step.text, step.colour);
      if (step.lineEnd) terminal.newLine();

      if (step.at) console.grid().setCursor(*step.at);
      console.setColor(step.colour);
      if (step.lineEnd) {
        console.writeLine(step.text);
      } else {
        console.writeText(step.text);
      }
    }
    const CellGrid& shown = console.grid();
    for (int row = 0; row < ScreenModelConsole::kRows; ++row) {
      EXPECT_EQ(shown.rowText(row), terminal.rowText(row)) << "row " << row + 1;
      for (int column = 0; column < ScreenModelConsole::kColumns; ++column) {
        const Cell& want = terminal.cell(row, column);
        const Cell& got = shown.cell(row, column);
        // Character, width and colour are compared apart, because two cells can look alike as text
        // and still differ in width or colour.
        EXPECT_TRUE(got.character == want.character && got.width == want.width &&
                    got.color == want.color)
            << "row " << row + 1 << " column " << column + 1 << ": \"" << got.text() << "\" "
            << got.width << " " << got.color << " against \"" << want.text() << "\" " << want.width
            << " " << want.color;
      }
    }
    EXPECT_EQ(console.cursor(),
              (ScreenPosition{terminal.cursor().row + 1, terminal.cursor().column + 1}));
    // The scroll counts must agree as well as the cells that are left on the screen.
    EXPECT_EQ(shown.scrollCount(), terminal.scrollCount());
  }
}

// What the terminal draws, row by row, for the writes that once differed.
TEST(ScreenModelConsole, ShowsControlsAndIllFormedBytesAsTheTerminalDoes) {
  ScreenModelConsole screen;
  screen.writeLine("A\x1b[2JB");
  screen.writeLine(
      "A\xFF"
      "B");
  screen.writeText("工事");
  // Counted from 0, this is row 3, column 2: the right half of 工. Writing there destroys the whole
  // character, so column 1 reads as a space and becomes unwritten again.
  screen.grid().setCursor({2, 1});
  screen.writeText("x");
  // The escape character becomes one "?" and the rest of its sequence stays as ordinary text; the
  // ill-formed byte FF also gives one "?".
  EXPECT_EQ(screen.row(1), "A?[2JB");
  EXPECT_EQ(screen.row(2), "A?B");
  EXPECT_EQ(screen.row(3), " x事");
  EXPECT_EQ(screen.colourAt(3, 1), ScreenModelConsole::kUnwritten);
}

}  // namespace
