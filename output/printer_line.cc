/*
 * Collects the pieces of one line as printer bytes and sends them in the order they were added.
 * text() encodes on the way in, raw() takes bytes as they are, and the number methods format first
 * and then go through text().
 */
#include "output/printer_line.h"

#include "output/formats.h"
#include "output/report_texts.h"
#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

// Fills the 90 columns only with a code of two bytes.
constexpr int kRuleRepeats = 45;

}  // namespace

std::string printerBytes(std::string_view utf8) {
  if (auto bytes = encodeSjis(utf8)) return *bytes;
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    // Reached when the text as a whole could not be encoded; the loop needs nextCodePoint to move
    // pos past bad bytes too.
    if (nextCodePoint(utf8, pos) == kInvalidCodePoint) continue;
    if (auto bytes = encodeSjis(utf8.substr(start, pos - start))) out += *bytes;
  }
  return out;
}

std::string ruleBytes(std::string_view code) {
  std::string out;
  for (int i = 0; i < kRuleRepeats; ++i) out += code;
  return out;
}

PrinterLine& PrinterLine::text(std::string_view utf8) {
  pieces_.push_back(printerBytes(utf8));
  return *this;
}

PrinterLine& PrinterLine::raw(std::string bytes) {
  pieces_.push_back(std::move(bytes));
  return *this;
}

PrinterLine& PrinterLine::amount(double value) { return text(formatAmount(value)); }

PrinterLine& PrinterLine::target(double value) { return text(formatTargetAmount(value)); }

PrinterLine& PrinterLine::tail(const ItemResult& item, double base) {
  if (item.limitApplied) {
    text(report_texts::kLimitMark);
  } else {
    amount(base);
  }
  return text(item.formulaText);
}

void PrinterLine::send(Printer& printer) const {
  if (pieces_.empty()) {
    printer.printLine("");
    return;
  }
  // The last piece is held back for printLine, so there must be at least one; hence the test
  // above.
  for (std::size_t i = 0; i + 1 < pieces_.size(); ++i) printer.printText(pieces_[i]);
  printer.printLine(pieces_.back());
}
