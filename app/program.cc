#include "app/program.h"

#include <unistd.h>

#include <array>
#include <cstddef>
#include <string>

#include "app/estimate_keeper.h"
#include "app/flow_state.h"
#include "app/input_menu.h"
#include "app/notice_console.h"
#include "app/print_dialogue.h"
#include "app/print_options.h"
#include "app/report_printing.h"
#include "app/run_calculation.h"
#include "app/settings_screen.h"
#include "calc/estimate.h"
#include "platform/system/ending_signals.h"

namespace {

// What the loop owns for the whole run, and what it talks to.
struct Flow {
  Estimate estimate;
  PrintOptions printOptions;
  Console& console;
  Printer& printer;
};

constexpr int kPlainColour = 3;

// Start is the only reset: nothing entered before it survives.
FlowState start(Flow& flow) {
  resetEstimate(flow.estimate);
  flow.printOptions = PrintOptions{};
  flow.console.clearScreen();
  flow.console.setColor(kPlainColour);
  return FlowState::Settings;
}

FlowState settings(Flow& flow) { return showSettingsScreen(flow.estimate, flow.console); }
FlowState inputMenu(Flow& flow) { return showInputMenu(flow.estimate, flow.console); }
FlowState directCostCheck(Flow& flow) { return checkDirectCost(flow.estimate, flow.console); }
FlowState calculation(Flow& flow) { return runCalculation(flow.estimate, flow.console); }
FlowState printQuestion(Flow& flow) { return askPrintQuestion(flow.console); }
FlowState quitQuestion(Flow& flow) { return askQuitQuestion(flow.console); }
// Yes to printing: the printer gets ready while the dialogue is answered,
// its fonts drawn ahead only when a person types the answers (answers piped
// in come at once, and the warm-up would only delay the report).
FlowState paperChoice(Flow& flow) {
  flow.printer.prepareReport(isatty(STDIN_FILENO) == 1);
  return choosePaper(flow.printOptions, flow.console);
}
FlowState marginEntry(Flow& flow) { return enterMargin(flow.printOptions, flow.console); }

// The report, then where it went (or why it could not be written) on the
// row below the printing notice. A signal that would end the program waits
// until the report's files are whole (or gone) and the status line is shown.
FlowState printing(Flow& flow) {
  const EndingSignalHold hold;
  showPrintingNotice(flow.console);
  const std::string status = printOneReport(flow.estimate, flow.printOptions, flow.printer);
  flow.console.setColor(kPlainColour);
  flow.console.writeLine(status);
  return FlowState::FinalQuestion;
}

FlowState finalQuestion(Flow& flow) { return askFinalQuestion(flow.console); }

using Step = FlowState (*)(Flow&);

struct StateStep {
  FlowState state;
  Step run;
};

// Every state but End, in the order of FlowState.
constexpr std::array<StateStep, 11> kSteps{{
    {FlowState::Start, start},
    {FlowState::Settings, settings},
    {FlowState::InputMenu, inputMenu},
    {FlowState::DirectCostCheck, directCostCheck},
    {FlowState::Calculation, calculation},
    {FlowState::PrintQuestion, printQuestion},
    {FlowState::QuitQuestion, quitQuestion},
    {FlowState::PaperChoice, paperChoice},
    {FlowState::MarginEntry, marginEntry},
    {FlowState::Printing, printing},
    {FlowState::FinalQuestion, finalQuestion},
}};

constexpr bool stepsFollowStates() {
  for (std::size_t i = 0; i < kSteps.size(); ++i) {
    if (static_cast<std::size_t>(kSteps[i].state) != i) return false;
  }
  return static_cast<std::size_t>(FlowState::End) == kSteps.size();
}
static_assert(stepsFollowStates(), "kSteps must list every state but End in FlowState order");

FlowState runStep(Flow& flow, FlowState state) {
  return kSteps[static_cast<std::size_t>(state)].run(flow);
}

}  // namespace

void runProgram(Console& console, Printer& printer, EstimateStore* store) {
  if (store == nullptr) {
    Flow flow{Estimate{}, PrintOptions{}, console, printer};
    FlowState state = FlowState::Start;
    while (state != FlowState::End) state = runStep(flow, state);
    return;
  }

  NoticeConsole noticed(console);
  Flow flow{Estimate{}, PrintOptions{}, noticed, printer};
  EstimateKeeper keeper(*store, noticed);
  FlowState state = FlowState::Start;
  while (state != FlowState::End) {
    const FlowState step = state;
    keeper.before(flow.estimate, flow.printOptions);
    state = runStep(flow, step);
    keeper.after(step, flow.estimate, flow.printOptions);
  }
  keeper.atEnd(flow.estimate, flow.printOptions);
}
