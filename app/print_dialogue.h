// The questions around printing: whether to print, whether to quit, the
// paper layout, the top margin, and the question after printing.
#pragma once

#include "app/flow_state.h"
#include "app/print_options.h"
#include "platform/terminal/console.h"

// Every question returns End when input has ended.

// Asked below the result screen: PaperChoice, InputMenu, End or QuitQuestion.
FlowState askPrintQuestion(Console& console);
// Asked after declining to print: End or, after "N", Start.
FlowState askQuitQuestion(Console& console);
// Reads the paper layout, 1 or 2, asking again silently; then MarginEntry.
FlowState choosePaper(PrintOptions& options, Console& console);
// Reads the top margin, 1 to 5, asking again silently; then Printing.
FlowState enterMargin(PrintOptions& options, Console& console);
// While the report is sent: the printing notice on a cleared screen, and
// colour 3 set for what follows.
void showPrintingNotice(Console& console);
// Asked after printing: Start, InputMenu or, for any other answer, End.
FlowState askFinalQuestion(Console& console);
