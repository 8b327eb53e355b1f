/*
 * Asks the questions before and after a report is printed and turns each answer into the FlowState
 * to enter next. No question calls another: the program loop looks up the next step from the state
 * returned. The two numeric answers land in the caller's PrintOptions, and only once the field's
 * rule has taken them. Ended input arrives as an empty optional and makes every question return
 * End.
 */
#include "app/print_dialogue.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/answer.h"
#include "app/flow_texts.h"
#include "estimate_file/field_rules.h"

namespace {

using namespace flow_texts;

constexpr int kQuestionColour = 6;
constexpr int kNoticeColour = 7;
constexpr int kFinalColour = 3;            // the colour printing leaves set
constexpr int kPrintingNoticeColour = 20;  // blinking
constexpr int kPrintingNoticeRows = 4;     // empty rows above it

// Reads a single-precision number until the field's rule takes it; an
// entry it refuses is asked again with no beep and no message.
std::optional<float> readAccepted(std::string_view prompt, std::string_view (*refusal)(double),
                                  Console& console) {
  // An empty refusal text means the value is accepted. The rule judges the double as read, before
  // it is narrowed to float. Ended input has to leave the loop, since asking again could never
  // succeed.
  for (;;) {
    const std::optional<double> value = console.readNumber(prompt, NumberWidth::Single);
    if (!value) return std::nullopt;
    if (refusal(*value).empty()) return static_cast<float>(*value);
  }
}

}  // namespace

FlowState askPrintQuestion(Console& console) {
  console.setColor(kQuestionColour);
  const std::optional<std::string> answer = console.readText(kPrintQuestion);
  if (!answer) return FlowState::End;
  if (isAnyOf(*answer, {"Y", "y"})) {
    console.writeLine(kPrintingNotice);
    return FlowState::PaperChoice;
  }
  if (isAnyOf(*answer, {"B", "b"})) return FlowState::InputMenu;
  if (isAnyOf(*answer, {"Q", "q"})) {
    console.clearScreen();
    console.writeLine("");
    console.setColor(kNoticeColour);
    console.writeLine(kQuitNotice);
    return FlowState::End;
  }
  // Any other answer, "N" for one, leads to the quit question; only Q ends the run directly from
  // here.
  return FlowState::QuitQuestion;
}

FlowState askQuitQuestion(Console& console) {
  console.setColor(kQuestionColour);
  const std::optional<std::string> answer = console.readText(kQuitQuestion);
  if (!answer) return FlowState::End;
  if (isAnyOf(*answer, {"Y", "y"})) {
    console.writeLine(kQuitGoodbye);
    return FlowState::End;
  }
  if (isAnyOf(*answer, {"N", "n"})) return FlowState::Start;
  // An unrecognised answer ends the run too; only N goes back to Start, which resets the estimate.
  return FlowState::End;
}

FlowState choosePaper(PrintOptions& options, Console& console) {
  console.setColor(kQuestionColour);
  const std::optional<float> layout = readAccepted(kPaperPrompt, paperLayoutRefusal, console);
  if (!layout) return FlowState::End;
  options.paperLayout = *layout;
  return FlowState::MarginEntry;
}

FlowState enterMargin(PrintOptions& options, Console& console) {
  console.setColor(kQuestionColour);
  const std::optional<float> margin = readAccepted(kMarginPrompt, topMarginRefusal, console);
  if (!margin) return FlowState::End;
  options.topMargin = *margin;
  return FlowState::Printing;
}

void showPrintingNotice(Console& console) {
  console.clearScreen();
  for (int i = 0; i < kPrintingNoticeRows; ++i) console.writeLine("");
  console.setColor(kPrintingNoticeColour);
  console.writeLine(kReportNotice);
  // Replaces the blinking colour, so that it does not carry over to later text.
  console.setColor(kFinalColour);
}

FlowState askFinalQuestion(Console& console) {
  console.setColor(kFinalColour);
  const std::optional<std::string> answer = console.readText(kFinalQuestion);
  if (!answer) return FlowState::End;
  if (isAnyOf(*answer, {"N", "n"})) return FlowState::Start;
  // Unlike Start, the input menu keeps the entries.
  if (isAnyOf(*answer, {"B", "b"})) return FlowState::InputMenu;
  console.writeLine(kFinalGoodbye);
  return FlowState::End;
}
