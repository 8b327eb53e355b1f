// Where the printed reports that follow come from, for the names of their
// files and what their PDF says of them.
#pragma once

#include <string>

struct ReportSource {
  // The name the .prn file and the PDFs begin with, before their time
  // (reportStem of the estimate's file); "keihi" when empty.
  std::string stem;
  // What follows the time in the PDF's name, "L12" for a CSV row; empty:
  // the count of the reports in the .prn file, 1, 2 ...
  std::string pdfTag;
  // The PDF's subject: FILE, or FILE:LINE of a CSV row; none when empty.
  std::string subject;
};
