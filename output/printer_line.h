// One line of a printed page, built piece by piece in UTF-8 and sent to the
// printer as Shift-JIS: the report and the cover sheet write their lines
// with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/estimate.h"
#include "platform/printing/printer.h"

// Shift-JIS bytes of UTF-8 text. Typed text is always encodable; should a
// character ever not be, the rest is still printed without it.
std::string printerBytes(std::string_view utf8);

// A rule across the page: the NEC code repeated over 90 columns.
std::string ruleBytes(std::string_view code);

class PrinterLine {
 public:
  PrinterLine& text(std::string_view utf8);
  PrinterLine& raw(std::string bytes);
  // A(x): formatAmount, 17 columns.
  PrinterLine& amount(double value);
  // T(x): formatTargetAmount, 26 columns.
  PrinterLine& target(double value);
  // The limit mark, or the base the item was charged on, then its formula.
  PrinterLine& tail(const ItemResult& item, double base);
  // A label and one amount: the plainest line.
  PrinterLine& labelled(std::string_view label, double value) { return text(label).amount(value); }

  // The pieces one after the other, the last with the line end; an empty
  // line when there are none.
  void send(Printer& printer) const;

 private:
  std::vector<std::string> pieces_;
};
