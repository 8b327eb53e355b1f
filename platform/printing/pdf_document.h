// What a PDF of printed reports holds: its pages, each one report on its
// paper, and what its document information names.
#pragma once

#include <string>
#include <string_view>

#include "platform/printing/paper_size.h"

// One report as the printer received it, on one page.
struct PdfPage {
  PaperSize paper = PaperSize::B4Portrait;
  std::string_view reportBytes;
};

// The document information of the file.
struct PdfMetadata {
  std::string title;    // the project name; kDefaultPdfTitle when empty
  std::string subject;  // where the reports come from (FILE, FILE:LINE); none when empty
};

inline constexpr std::string_view kDefaultPdfTitle = "keihi report";
