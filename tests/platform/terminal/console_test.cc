/*
 * Checks how a console asks for a number or a text: an answer it refuses brings message rows and
 * the same prompt again, until one is accepted or the input ends and the read gives std::nullopt.
 * Lines and keys are queued on a ScreenModelConsole before the read, and its screen is then
 * compared by rows counted from 1.
 */
#include "platform/terminal/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_model_console.h"

namespace {

using Runs = std::vector<ColouredText>;

constexpr std::string_view kPrompt = "    ２．直  接  工  事  費    ";

TEST(ConsoleReadNumber, RefusesWithTheMessageRowsAndAsksAgain) {
  ScreenModelConsole screen;
  screen.setColor(7);
  screen.typeLines({"12,000,000", "1e400", "12000000"});
  EXPECT_EQ(screen.readNumber(kPrompt, NumberWidth::Double), 12000000.0);
  const std::string prompt(kPrompt);
  // 1e400 is beyond a double, so it gets the overflow row first; 12,000,000 is refused without it.
  EXPECT_EQ(screen.screenText(), prompt + "? 12,000,000\n" +
                                     "\n"
                                     "再入力してください\n" +
                                     prompt + "? 1e400\n" +
                                     "\n"
                                     "計算結果がオーバーフローしました(ERR=6)\n"
                                     "再入力してください\n" +
                                     prompt + "? 12000000\n");
  EXPECT_EQ(screen.colourRuns(3), (Runs{{"再入力してください", 7}}));
  EXPECT_EQ(screen.prompts(), std::vector<std::string>(3, prompt));
  EXPECT_EQ(screen.cursor(), (ScreenPosition{9, 1}));
}

TEST(ConsoleReadNumber, SingleWidthOverflowsAboveTheLargestFloat) {
  ScreenModelConsole screen;
  // 1e39 fits a double but not a float, whose largest value is about 3.4e38.
  screen.typeLines({"1e39", "2"});
  EXPECT_EQ(screen.readNumber("", NumberWidth::Single), 2.0);
  EXPECT_EQ(screen.row(3), "計算結果がオーバーフローしました(ERR=6)");
}

TEST(ConsoleReadNumber, EndOfInputWhileAskingAgainEndsAtOnce) {
  ScreenModelConsole screen;
  screen.typeLine("abc");
  EXPECT_EQ(screen.readNumber("", NumberWidth::Double), std::nullopt);
  EXPECT_EQ(screen.prompts().size(), 2u);
}

TEST(ConsoleReadText, RefusesASecondFieldAndAcceptsItQuoted) {
  ScreenModelConsole screen;
  screen.typeLines({"株式会社A, B支店", "  \"株式会社A, B支店\"  "});
  // The comma splits the first answer into two fields; in quotes it belongs to the text, and the
  // quotes and outer spaces are dropped.
  EXPECT_EQ(screen.readText("  １．工事名称　　"), "株式会社A, B支店");
  EXPECT_EQ(screen.row(1), "  １．工事名称　　? 株式会社A, B支店");
  EXPECT_EQ(screen.row(2), "");
  EXPECT_EQ(screen.row(3), "再入力してください");
  EXPECT_EQ(screen.row(4), "  １．工事名称　　?   \"株式会社A, B支店\"  ");
}

TEST(ConsoleReadText, AKeyPressSubmitsItsCommand) {
  ScreenModelConsole screen;
  // The \r at the end submits the text as Enter would.
  screen.defineKey(1, "計算\r");
  screen.pressKey(1);
  EXPECT_EQ(screen.readText(""), "計算");
  EXPECT_EQ(screen.readText(""), std::nullopt);
}

}  // namespace
