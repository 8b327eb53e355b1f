/*
 * Asks for a line through the virtual readLine until the line rules accept it, so that each kind
 * of console supplies only the reading and writing. A refused line is answered with messages and
 * asked again without limit; the loops end on an accepted answer or the end of input.
 */
#include "platform/terminal/console.h"

#include <string>
#include <utility>

#include "platform/terminal/line_input.h"

namespace {

// After a refused line: an empty line, the message rows, and the caller asks
// again with the same prompt.
void writeRefusal(Console& console, LineOutcome outcome) {
  console.writeLine("");
  if (outcome == LineOutcome::TooLarge) console.writeLine(kOverflowMessage);
  console.writeLine(kReentryMessage);
}

}  // namespace

std::optional<std::string> Console::readText(std::string_view prompt) {
  for (;;) {
    const std::optional<std::string> line = readLine(prompt);
    if (!line) return std::nullopt;
    TextAnswer answer = readTextAnswer(*line);
    // The text is a member of a local, which a plain return would copy.
    if (answer.outcome == LineOutcome::Accepted) return std::move(answer.text);
    writeRefusal(*this, answer.outcome);
  }
}

std::optional<double> Console::readNumber(std::string_view prompt, NumberWidth width) {
  for (;;) {
    const std::optional<std::string> line = readLine(prompt);
    if (!line) return std::nullopt;
    const NumberAnswer answer = readNumberAnswer(*line, width);
    if (answer.outcome == LineOutcome::Accepted) return answer.value;
    writeRefusal(*this, answer.outcome);
  }
}
