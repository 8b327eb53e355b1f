/*
 * Runs the calculation and turns its outcome into the next state.
 */
#include "app/run_calculation.h"

#include "app/flow_texts.h"
#include "calc/calculation.h"
#include "output/result_screen.h"

namespace {

constexpr int kNoticeColour = 7;

}  // namespace

FlowState runCalculation(Estimate& estimate, Console& console) {
  switch (calculateEstimate(estimate)) {
    case CalculationOutcome::Calculated:
      showResultScreen(estimate, console);
      return FlowState::PrintQuestion;
    case CalculationOutcome::DirectCostBelowLowest:
      // The check before this state shows why.
      return FlowState::DirectCostCheck;
    case CalculationOutcome::NotFinite:
      // The one outcome that does not return inside the switch; it goes on to the overflow notice
      // below.
      break;
  }
  console.clearScreen();
  console.writeLine("");
  console.setColor(kNoticeColour);
  console.writeLine(flow_texts::kOverflowMessage);
  // Only whether a line came matters; its text is dropped.
  if (!console.readText("")) return FlowState::End;
  return FlowState::InputMenu;
}
