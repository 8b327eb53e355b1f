/*
 * Takes the print dialogue one step at a time on a scripted screen and checks the next state, the
 * stored option and what is shown. The paper and margin steps read answers until one is in range,
 * so the number of prompts tells how many were refused. Each step is called by itself, without the
 * flow that links them.
 */
#include "app/print_dialogue.h"

#include <gtest/gtest.h>

#include "app/flow_texts.h"
#include "tests/support/screen_model_console.h"

namespace {

struct RangeRow {
  const char* typed;
  float stored;
};

TEST(ChoosePaper, StoresTheFirstLayoutInRange) {
  const RangeRow rows[] = {{"1", 1}, {"2", 2}, {"1.5", 1.5f}, {"2.0", 2}};
  for (const RangeRow& row : rows) {
    SCOPED_TRACE(row.typed);
    ScreenModelConsole screen;
    PrintOptions options;
    // 0 and 2.5 lie outside 1 to 2 and are asked again without a beep, so the third answer is the
    // one stored. A fraction in range, such as 1.5, is kept unrounded.
    screen.typeLines({"0", "2.5", row.typed});
    EXPECT_EQ(choosePaper(options, screen), FlowState::MarginEntry);
    EXPECT_EQ(options.paperLayout, row.stored);
    EXPECT_EQ(options.topMargin, 0);
    EXPECT_EQ(screen.prompts().size(), 3u);
    EXPECT_EQ(screen.beepCount(), 0);
  }
}

TEST(EnterMargin, StoresTheFirstMarginInRange) {
  const RangeRow rows[] = {{"1", 1}, {"3", 3}, {"5", 5}, {"2.5", 2.5f}};
  for (const RangeRow& row : rows) {
    SCOPED_TRACE(row.typed);
    ScreenModelConsole screen;
    PrintOptions options;
    // Set beforehand to show that the margin step leaves the paper alone.
    options.paperLayout = 2;
    // Four answers outside 1 to 5, then the accepted one, make five prompts.
    screen.typeLines({"0", "6", "5.5", "-1", row.typed});
    EXPECT_EQ(enterMargin(options, screen), FlowState::Printing);
    EXPECT_EQ(options.topMargin, row.stored);
    EXPECT_EQ(options.paperLayout, 2);
    EXPECT_EQ(screen.prompts().size(), 5u);
    EXPECT_EQ(screen.beepCount(), 0);
  }
}

TEST(PrintQuestion, AnswersAndTheirNextStates) {
  struct Row {
    const char* answer;
    FlowState next;
  };
  const Row rows[] = {
      {"Y", FlowState::PaperChoice},   {"y", FlowState::PaperChoice},
      {"B", FlowState::InputMenu},     {"b", FlowState::InputMenu},
      {"Q", FlowState::End},           {"q", FlowState::End},
      {"N", FlowState::QuitQuestion},  {"", FlowState::QuitQuestion},
      {"Ｙ", FlowState::QuitQuestion}, {"YES", FlowState::QuitQuestion},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "\"" << row.answer << "\"");
    ScreenModelConsole screen;
    screen.typeLine(row.answer);
    EXPECT_EQ(askPrintQuestion(screen), row.next);
    // The notice is the last line written after Y, so it stands just above the cursor.
    if (row.next == FlowState::PaperChoice) {
      EXPECT_EQ(screen.row(screen.cursor().row - 1), flow_texts::kPrintingNotice);
    }
  }
}

TEST(PrintingNotice, ShowsTheNoticeAndLeavesColour3) {
  ScreenModelConsole console;
  // Something to clear: without it an empty first row would prove nothing.
  console.writeLine("earlier screen");
  showPrintingNotice(console);
  EXPECT_EQ(console.row(1), "");
  EXPECT_EQ(console.row(5), "   ***  印  刷  中  ***   ちょっとお待ちください。");
  EXPECT_EQ(console.colourAt(5, 4), 20);
  EXPECT_EQ(console.currentColour(), 3);
  EXPECT_EQ(console.cursor(), (ScreenPosition{6, 1}));
}

}  // namespace
