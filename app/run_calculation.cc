#include "app/run_calculation.h"

#include "app/flow_texts.h"
#include "calc/calculation.h"
#include "output/result_screen.h"

namespace {

constexpr int kNoticeColour = 7;

}  // namespace

FlowState runCalculation(Estimate& estimate, Console& console) {
  calculateEstimate(estimate);
  if (resultsAreFinite(estimate.results)) {
    showResultScreen(estimate, console);
    return FlowState::PrintQuestion;
  }

  console.clearScreen();
  console.writeLine("");
  console.setColor(kNoticeColour);
  console.writeLine(flow_texts::kOverflowMessage);
  if (!console.readText("")) return FlowState::End;
  return FlowState::InputMenu;
}
