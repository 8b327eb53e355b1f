// What a PDF of printed reports holds: its pages, each one report on its
// paper, and what its document information names.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/printing/paper_size.h"

// The grid of character cells a page is set on at least, given by the
// report's writer; a longer line or more lines widen it. 0 stands for as
// many as the page's lines need.
struct PdfGrid {
  int columns = 0;
  int rows = 0;
};

// The grid for a report on the paper, as its writer gives it.
using PdfGridFor = PdfGrid (*)(PaperSize paper);

// One report as the printer received it, on one page.
struct PdfPage {
  PaperSize paper = PaperSize::B4Portrait;
  PdfGrid grid;
  std::string_view reportBytes;
};

// The document information of the file.
struct PdfMetadata {
  std::string title;    // the project name; kDefaultPdfTitle when empty
  std::string subject;  // where the reports come from (FILE, FILE:LINE); none when empty
};

inline constexpr std::string_view kDefaultPdfTitle = "keihi report";

// Makes the reports into the pages of one PDF in memory: false and the
// reason on failure. Safe to call from several threads at once.
using PdfRender = std::function<bool(std::span<const PdfPage> pages, const PdfMetadata& metadata,
                                     std::string* pdf, std::string* error)>;

// A PDF whose reports come one at a time, in order, each drawn as it comes;
// used from the one thread that opened it.
class PdfStream {
 public:
  virtual ~PdfStream() = default;
  // Draws the report's pages after those before; false and the reason when
  // it cannot, and the document is lost.
  virtual bool add(const PdfPage& page, std::string* error) = 0;
  // Ends the document with its information; its bytes in *pdf. Once only.
  virtual bool finish(const PdfMetadata& metadata, std::string* pdf, std::string* error) = 0;
};

// Opens a new PdfStream.
using PdfStreamOpener = std::function<std::unique_ptr<PdfStream>()>;
