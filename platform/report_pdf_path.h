// The name of a report's PDF file.
#pragma once

#include <string>
#include <string_view>

// Where the n-th report (from 1) of a run goes as PDF: beside the run's
// printer file, "keihi-20240501-093000.prn" giving
// "keihi-20240501-093000-2.pdf" for the second report.
std::string reportPdfPath(std::string_view prnPath, int reportNumber);
