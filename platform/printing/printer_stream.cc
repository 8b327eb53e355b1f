#include "platform/printing/printer_stream.h"

#include "platform/text/sjis.h"

namespace {

constexpr int kNoLineLimit = 255;
constexpr char kCarriageReturn = '\x0D';
constexpr char kLineFeed = '\x0A';
constexpr char kBackspace = '\x08';
constexpr char kFormFeed = '\x0C';

}  // namespace

PrinterStream::PrinterStream(PrinterSink& sink) : sink_(sink) {}

void PrinterStream::setLineWidth(int columns) {
  if (columns >= 1 && columns <= kNoLineLimit) width_ = columns;
}

void PrinterStream::printText(std::string_view bytes) {
  if (send(bytes)) endPage();
}

void PrinterStream::printLine(std::string_view bytes) {
  const bool formFeed = send(bytes);
  send("\r\n");
  // A page ends with its form feed line: FF, CR, LF.
  if (formFeed) endPage();
}

void PrinterStream::endPage() {
  if (--pagesLeft_ > 0) return;
  pagesLeft_ = 1;
  sink_.finishReport();
}

std::string PrinterStream::reportStatusLine() { return sink_.statusLine(); }

void PrinterStream::breakLine() {
  out_ += kCarriageReturn;
  out_ += kLineFeed;
  column_ = 0;
}

bool PrinterStream::send(std::string_view bytes) {
  bool formFeed = false;
  out_.clear();
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      // A control byte ends any character it interrupts.
      inCharacter_ = false;
      if (c == kCarriageReturn) {
        column_ = 0;
      } else if (c == kBackspace && column_ > 0) {
        --column_;
      }
      formFeed = formFeed || c == kFormFeed;
      out_ += c;
      continue;
    }
    const bool limited = width_ != kNoLineLimit;
    const bool lead = !inCharacter_ && isSjisLeadByte(byte);
    // At the start of a line there is nothing to gain by breaking: a width
    // of 1 cannot hold a two-byte character anywhere.
    if (limited && lead && column_ > 0 && width_ - column_ < 2) breakLine();
    out_ += c;
    ++column_;
    inCharacter_ = lead;
    // The break waits for the second byte of a character.
    if (limited && !inCharacter_ && column_ >= width_) breakLine();
  }
  sink_.write(out_);
  return formFeed;
}
