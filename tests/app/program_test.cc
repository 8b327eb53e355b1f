/*
 * Runs the whole program from its first screen over scripts of typed lines, with a modelled
 * console and a printer that records what it receives. Each script is a path through the flow:
 * settings, menu, amounts, direct cost check, calculation, print question, paper, margin, report
 * and final question. When the lines are used up the run ends at the prompt then waiting, so a
 * test stops at a chosen screen simply by ending its script there. The checks then read the
 * prompts asked so far, the final screen and the printer's record.
 */
#include "app/program.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/flow_texts.h"
#include "app/input_menu_texts.h"
#include "app/settings_texts.h"
#include "tests/support/recording_printer.h"
#include "tests/support/screen_model_console.h"

namespace {

using namespace std::string_literals;

// Prompts as console.prompts() records them, without the "? " that follows them on the screen.
constexpr std::string_view kSettingsPrompt = settings_texts::kCommandPrompt;
constexpr std::string_view kMenuPrompt = input_menu_texts::kCommandPrompt;
constexpr std::string_view kDirectCostPrompt = input_menu_texts::kDirectCostLabel;
constexpr std::string_view kPrintQuestion = flow_texts::kPrintQuestion;
constexpr std::string_view kQuitQuestion = flow_texts::kQuitQuestion;
constexpr std::string_view kPaperPrompt = flow_texts::kPaperPrompt;
constexpr std::string_view kMarginPrompt = flow_texts::kMarginPrompt;
constexpr std::string_view kFinalQuestion = flow_texts::kFinalQuestion;

constexpr int kHighlight = 11;
constexpr int kPlain = 3;

// A whole run over a script of typed lines; the run ends by a command or
// when the script is used up, as at the end of standard input.
class ProgramTest : public testing::Test {
 protected:
  void run(std::initializer_list<std::string_view> lines) {
    console.typeLines(lines);
    runProgram(console, printer);
    // Lines left over would mean that the run ended before the place the script was meant to
    // reach.
    EXPECT_EQ(console.pendingAnswers(), 0u);
  }

  // The lowest row that begins with the text, or 0.
  int rowStartingWith(std::string_view text) const {
    // Searched from the bottom up, so that of several rows with the same beginning the lowest one
    // is found.
    for (int n = ScreenModelConsole::kRows; n >= 1; --n) {
      if (console.row(n).starts_with(text)) return n;
    }
    return 0;
  }

  std::string lastPrompt() const {
    // No prompt at all gives the same "" as a prompt whose text is empty, such as the
    // acknowledgement of a low direct cost.
    return console.prompts().empty() ? "" : console.prompts().back();
  }

  // The row the cursor is on, trimmed.
  std::string cursorRow() const { return console.trimmedRow(console.cursor().row); }

  // Used for the first screen and again after a restart, where any setting kept from before would
  // change a number, a highlight or the bare name label.
  void expectDefaultSettingsScreen() const {
    EXPECT_EQ(lastPrompt(), kSettingsPrompt);
    EXPECT_EQ(console.row(6), settings_texts::kProjectNameLabel);
    // The highlight and the number are on different rows for some categories: row 8 is highlighted
    // while the number 1 ends row 10, and row 22 while the number 2 ends row 23.
    for (int row : {8, 12, 18, 19, 22}) {
      SCOPED_TRACE(testing::Message() << "highlighted row " << row);
      EXPECT_EQ(console.colourAt(row, 1), kHighlight);
    }
    for (int row : {9, 10, 13, 14, 16, 17, 21, 23}) {
      SCOPED_TRACE(testing::Message() << "plain row " << row);
      EXPECT_EQ(console.colourAt(row, 1), kPlain);
    }
    EXPECT_TRUE(console.trimmedRow(10).ends_with("区分の番号  1"));
    EXPECT_TRUE(console.trimmedRow(14).ends_with("区分の番号  1"));
    EXPECT_TRUE(console.trimmedRow(19).ends_with("区分の番号  2"));
    EXPECT_TRUE(console.trimmedRow(23).ends_with("区分の番号  2"));
  }

  ScreenModelConsole console;
  RecordingPrinter printer;
};

TEST_F(ProgramTest, StartsOnTheSettingsScreenWithTheDefaults) {
  run({});
  expectDefaultSettingsScreen();
  EXPECT_TRUE(console.labelsVisible());
  EXPECT_EQ(console.prompts().size(), 1u);
}

// The road of a typical run: a name, a direct cost, the calculation, a
// report on B4 with a margin of 1, and the goodbye.
TEST_F(ProgramTest, TypicalRunPrintsAndSaysGoodbye) {
  run({"1", "第１工区", "N", "2", "12000000", "計算", "Y", "1", "1", "Y"});
  const std::vector<std::string> prompts = {
      std::string(kSettingsPrompt),   std::string(settings_texts::kProjectNameLabel),
      std::string(kSettingsPrompt),   std::string(kMenuPrompt),
      std::string(kDirectCostPrompt), std::string(kMenuPrompt),
      std::string(kPrintQuestion),    std::string(kPaperPrompt),
      std::string(kMarginPrompt),     std::string(kFinalQuestion),
  };
  // Ten answers meet ten prompts. The direct cost check lies between the second menu prompt and
  // the print question, but asks nothing because 12000000 passes.
  EXPECT_EQ(console.prompts(), prompts);
  EXPECT_FALSE(printer.received.empty());
  // The report closes with a form feed and a line end, so its last page is ejected.
  EXPECT_TRUE(printer.received.ends_with("\x0C\r\n"));
  EXPECT_EQ(printer.statusRequests, 1);

  // The report's status line, then the final question, both in colour 3,
  // then the goodbye.
  const int status = rowStartingWith(RecordingPrinter::kStatusLine);
  // Stops if the line is missing, since 0 would make the checks below read unrelated rows.
  ASSERT_GT(status, 0);
  EXPECT_EQ(console.colourAt(status, 1), 3);
  EXPECT_EQ(console.trimmedRow(status + 1), std::string(kFinalQuestion) + "? Y");
  EXPECT_EQ(console.colourAt(status + 1, 1), 3);
  EXPECT_EQ(console.row(status + 2), flow_texts::kFinalGoodbye);
  EXPECT_FALSE(console.labelsVisible());
}

// The printer is given the chosen paper before each report: 2 is A4
// landscape, 1 (and anything else the dialogue lets through) B4 portrait.
TEST_F(ProgramTest, ThePrinterIsGivenThePaperBeforeEachReport) {
  // "B" at the final question returns to the menu with the amount kept, so the second report needs
  // only "計算" and no new direct cost.
  run({"N", "2", "12000000", "計算", "Y", "2", "1", "B", "計算", "Y", "1.5", "3", "Y"});
  EXPECT_EQ(printer.papers,
            (std::vector<PaperSize>{PaperSize::A4Landscape, PaperSize::B4Portrait}));
}

TEST_F(ProgramTest, RestartClearsEverything) {
  // A name, a category and two amounts are changed first. "B" then has to leave the menu before
  // "c" is typed, because the menu does not take that letter as a command.
  run({"1", "第１工区", "3", "3", "N", "2", "5000", "9", "700", "B", "c"});
  expectDefaultSettingsScreen();
}

TEST_F(ProgramTest, RestartClearsTheAmountsToo) {
  // The empty answer goes back to the settings, "C" clears, and the last "N" opens the menu again,
  // where the amounts can be seen.
  run({"N", "2", "5000", "10", "700", "", "C", "N"});
  EXPECT_EQ(lastPrompt(), kMenuPrompt);
  EXPECT_EQ(console.row(4), "    工事名：");
  for (int row = 12; row <= 20; ++row) {
    SCOPED_TRACE(testing::Message() << "row " << row);
    // The blanks are part of the check: "0." alone would also match the end of "5,000." or "700.".
    EXPECT_TRUE(console.row(row).ends_with("               0."));
  }
}

// Going back from the menu, by the empty answer or by blanks only, keeps
// every entry.
TEST_F(ProgramTest, BackFromTheMenuKeepsEverything) {
  run({"1", "管路", "N", "2", "5000", "", "N", "   ", "N"});
  EXPECT_EQ(lastPrompt(), kMenuPrompt);
  EXPECT_EQ(console.row(4), "    工事名：管路");
  EXPECT_EQ(console.row(12), std::string(input_menu_texts::kDirectCostLabel) + "           5,000.");
}

TEST_F(ProgramTest, BackAtThePrintQuestionKeepsEveryValue) {
  // Typed again in full for each of the three runs, because a run ends with its script: getting
  // one step further means starting over with a longer one.
  const std::initializer_list<std::string_view> firstRun = {
      "1", "工事", "2", "3", "N", "2", "12000000", "3", "500000", "7", "300000", "計算"};
  run(firstRun);
  ASSERT_EQ(lastPrompt(), kPrintQuestion);
  const std::string firstResults = console.screenText();

  ScreenModelConsole again;
  again.typeLines(firstRun);
  // Added behind the lines already queued, so it answers the print question.
  again.typeLines({"B"});
  runProgram(again, printer);
  EXPECT_EQ(again.prompts().back(), kMenuPrompt);
  EXPECT_EQ(again.row(4), "    工事名：工事");
  EXPECT_EQ(again.row(6), "    経費対象額は直接工事費＋仮設費");
  EXPECT_EQ(again.row(12), std::string(input_menu_texts::kDirectCostLabel) + "      12,000,000.");

  ScreenModelConsole recalculated;
  recalculated.typeLines(firstRun);
  recalculated.typeLines({"B", "計算"});
  runProgram(recalculated, printer);
  EXPECT_EQ(recalculated.prompts().back(), kPrintQuestion);
  // Compares the whole screen, so that any value lost on the way back through the menu shows up as
  // a changed result.
  EXPECT_EQ(recalculated.screenText(), firstResults);
}

TEST_F(ProgramTest, DirectCostBelowOneThousandBlocksTheCalculation) {
  // The last, empty line acknowledges the message that 999 is too low; without it the run would
  // end there and never return to the menu.
  run({"N", "2", "999", "計算", ""});
  EXPECT_EQ(lastPrompt(), kMenuPrompt);  // back on the menu, labels shown again
  EXPECT_TRUE(console.labelsVisible());
  // The prompt before the last is that acknowledgement, whose text is empty.
  EXPECT_EQ(console.prompts()[console.prompts().size() - 2], "");

  ScreenModelConsole passes;
  // 1000 is the lowest direct cost that passes, and "11" asks for the calculation just as "計算"
  // does.
  passes.typeLines({"N", "2", "1000", "11"});
  runProgram(passes, printer);
  EXPECT_EQ(passes.prompts().back(), kPrintQuestion);
  EXPECT_FALSE(passes.labelsVisible());
}

TEST_F(ProgramTest, QuitAtThePrintQuestionClearsAndSaysSo) {
  run({"N", "2", "12000000", "計算", "q"});
  // The screen has been cleared: nothing of the results remains, and the notice stands on row 2
  // under an empty first row.
  EXPECT_EQ(console.screenText(), "\n"s + std::string(flow_texts::kQuitNotice) + "\n");
  EXPECT_EQ(console.colourAt(2, 5), 7);
}

// Any answer but Y, B and Q declines to print and asks whether to quit.
TEST_F(ProgramTest, QuitQuestionAndItsThreeOutcomes) {
  struct Row {
    const char* printAnswer;
    const char* quitAnswer;
    const char* lastRow;  // "" where the run restarts
  };
  // "Y" ends with the goodbye and "N" restarts. Any other answer ends the run too, but without the
  // goodbye, so the last row is the question with the answer echoed after it.
  const Row rows[] = {
      {"N", "Y", "    おつかれさま"},
      {"n", "y", "    おつかれさま"},
      {"", "Y", "    おつかれさま"},
      {"x", "Y", "    おつかれさま"},
      {"N", "x", "終了しますか。Y / N ? x"},
      {"N", "", "終了しますか。Y / N ?"},
      {"N", "N", ""},
      {"N", "n", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << "\"" << row.printAnswer << "\", \"" << row.quitAnswer << "\"");
    ScreenModelConsole screen;
    screen.typeLines({"1", "管路", "N", "2", "12000000", "計算", row.printAnswer, row.quitAnswer});
    runProgram(screen, printer);
    ASSERT_GE(screen.prompts().size(), 2u);
    // After a restart the script is used up, so the run ends at the settings prompt; a bare name
    // label shows that the typed name is gone.
    if (*row.lastRow == '\0') {
      EXPECT_EQ(screen.prompts().back(), kSettingsPrompt);
      EXPECT_EQ(screen.row(6), settings_texts::kProjectNameLabel);
    } else {
      EXPECT_EQ(screen.prompts().back(), kQuitQuestion);
      EXPECT_EQ(screen.trimmedRow(screen.cursor().row - 1), row.lastRow);
      EXPECT_EQ(screen.row(screen.cursor().row), "");
    }
  }
  // The printer is shared by all the cases, so this covers each of them at once.
  EXPECT_TRUE(printer.received.empty());
}

TEST_F(ProgramTest, PaperAndMarginAreAskedAgainSilentlyUntilInRange) {
  // Five answers for the paper, of which only "2" is in range, then five for the margin, of which
  // only "3" is. An empty answer is refused as well.
  run({"N", "2", "12000000", "計算", "Y", "0", "3", "-1", "", "2", "0", "6", "5.5", "-1", "3"});
  std::vector<std::string> expected = {std::string(kSettingsPrompt), std::string(kMenuPrompt),
                                       std::string(kDirectCostPrompt), std::string(kMenuPrompt),
                                       std::string(kPrintQuestion)};
  for (int i = 0; i < 5; ++i) expected.emplace_back(kPaperPrompt);
  for (int i = 0; i < 5; ++i) expected.emplace_back(kMarginPrompt);
  expected.emplace_back(kFinalQuestion);
  EXPECT_EQ(console.prompts(), expected);
  EXPECT_EQ(console.beepCount(), 0);
  // No row asks for the entry again in words; the repeated prompt is the only sign of a refusal.
  EXPECT_EQ(rowStartingWith("再入力"), 0);
  EXPECT_FALSE(printer.received.empty());
}

TEST_F(ProgramTest, FinalQuestionOutcomes) {
  struct Row {
    const char* answer;
    std::string_view nextPrompt;  // "" where the run ends with the goodbye
  };
  // Only N and B, in either case, go on. Everything else ends with the goodbye just as Y does, the
  // empty answer and the full-width letter included.
  const Row rows[] = {
      {"N", kSettingsPrompt},
      {"n", kSettingsPrompt},
      {"B", kMenuPrompt},
      {"b", kMenuPrompt},
      {"Y", ""},
      {"y", ""},
      {"", ""},
      {"x", ""},
      {"Ｎ", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "\"" << row.answer << "\"");
    ScreenModelConsole screen;
    RecordingPrinter recorder;
    screen.typeLines({"1", "管路", "N", "2", "12000000", "計算", "Y", "1", "1", row.answer});
    runProgram(screen, recorder);
    if (row.nextPrompt.empty()) {
      EXPECT_EQ(screen.prompts().back(), kFinalQuestion);
      EXPECT_EQ(screen.row(screen.cursor().row - 1), flow_texts::kFinalGoodbye);
    } else {
      EXPECT_EQ(screen.prompts().back(), row.nextPrompt);
      // "B" keeps the estimate, "N" starts afresh.
      EXPECT_EQ(screen.row(row.nextPrompt == kMenuPrompt ? 4 : 6),
                row.nextPrompt == kMenuPrompt ? "    工事名：管路"
                                              : std::string(settings_texts::kProjectNameLabel));
    }
  }
}

TEST_F(ProgramTest, ZeroEndsAtOnceWithoutAGoodbye) {
  // "0" is tried on the settings screen and, after "N", on the menu.
  for (const auto& script :
       {std::vector<std::string_view>{"0"}, std::vector<std::string_view>{"N", "0"}}) {
    SCOPED_TRACE(testing::Message() << script.size() << " answers");
    ScreenModelConsole screen;
    for (std::string_view line : script) screen.typeLine(line);
    runProgram(screen, printer);
    EXPECT_EQ(screen.prompts().size(), script.size());
    // The echoed answer is the last thing written: no goodbye follows it and the screen is not
    // cleared.
    EXPECT_TRUE(screen.trimmedRow(screen.cursor().row - 1).ends_with("? 0"));
    EXPECT_EQ(screen.row(screen.cursor().row), "");
  }
  EXPECT_TRUE(printer.received.empty());
}

// The end of input at any prompt ends the run, whatever the prompt asks;
// each prompt stands in its own colour.
TEST_F(ProgramTest, EndOfInputAtEveryPromptEndsTheRun) {
  struct Row {
    const char* name;
    std::vector<std::string_view> script;
    std::string_view lastPrompt;
    int colour;
  };
  // Each script stops one answer short of the prompt it names. In the two cases after a refusal
  // the last line is out of range, so the same prompt is waiting a second time.
  const Row rows[] = {
      {"settings command", {}, kSettingsPrompt, 10},
      {"project name", {"1"}, settings_texts::kProjectNameLabel, 7},
      {"category", {"2"}, settings_texts::kBasePrompt, 7},
      {"category after a refusal", {"4", "3"}, settings_texts::kSafetyPrompt, 7},
      {"menu command", {"N"}, kMenuPrompt, 6},
      {"amount", {"N", "3"}, input_menu_texts::kSecondaryProductsLabel, 7},
      {"direct cost acknowledgement", {"N", "計算"}, "", 20},
      {"print question", {"N", "2", "12000000", "計算"}, kPrintQuestion, 6},
      {"quit question", {"N", "2", "12000000", "計算", "N"}, kQuitQuestion, 6},
      {"paper", {"N", "2", "12000000", "計算", "Y"}, kPaperPrompt, 6},
      {"paper after a refusal", {"N", "2", "12000000", "計算", "Y", "3"}, kPaperPrompt, 6},
      {"margin", {"N", "2", "12000000", "計算", "Y", "2"}, kMarginPrompt, 6},
      {"final question", {"N", "2", "12000000", "計算", "Y", "2", "3"}, kFinalQuestion, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScreenModelConsole screen;
    for (std::string_view line : row.script) screen.typeLine(line);
    runProgram(screen, printer);
    // Every scripted line answers one prompt, and the last prompt goes unanswered: {"4", "3"}
    // gives the settings prompt and the safety prompt twice, 2 + 1 = 3.
    EXPECT_EQ(screen.prompts().size(), row.script.size() + 1);
    EXPECT_EQ(screen.prompts().back(), row.lastPrompt);
    // The cursor stays after the unanswered prompt.
    EXPECT_TRUE(screen.row(screen.cursor().row).ends_with(std::string(row.lastPrompt) + "? "));
    EXPECT_EQ(screen.colourAt(screen.cursor().row, 1), row.colour);
  }
}

// A calculation that overflows shows the notice instead of the results and
// goes back to the menu with every entry kept.
TEST_F(ProgramTest, OverflowingCalculationReturnsToTheMenu) {
  // The largest finite double. It is accepted as an amount and passes the lower limit of 1000, but
  // the calculation then leaves the range of a double.
  run({"1", "管路", "N", "2", "1.7976931348623157e308", "計算"});
  // The run stopped at the notice's own question, whose prompt is empty, as the "? " on row 3
  // shows.
  EXPECT_EQ(lastPrompt(), "");
  EXPECT_EQ(console.row(1), "");
  EXPECT_EQ(console.row(2), flow_texts::kOverflowMessage);
  EXPECT_EQ(console.row(3), "? ");
  // An infinite result must not be printed on the screen, not even in part before the notice.
  EXPECT_EQ(console.screenText().find("inf"), std::string::npos);

  ScreenModelConsole back;
  // The same lines again, then an empty one to acknowledge the notice. Entering another amount
  // afterwards shows that the menu still works on the kept estimate.
  back.typeLines({"1", "管路", "N", "2", "1.7976931348623157e308", "計算", "", "3", "5000"});
  runProgram(back, printer);
  EXPECT_EQ(back.prompts().back(), kMenuPrompt);
  EXPECT_EQ(back.row(4), "    工事名：管路");
  EXPECT_EQ(back.row(13),
            std::string(input_menu_texts::kSecondaryProductsLabel) + "           5,000.");
  // The labels were hidden for the direct cost check, so coming back this way has to show them
  // again.
  EXPECT_TRUE(back.labelsVisible());
  EXPECT_TRUE(printer.received.empty());
}

}  // namespace
