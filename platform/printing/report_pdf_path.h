// The names of a report's files beyond the .prn file's time stamp: the
// stem taken from the estimate's file, and the PDF's name beside the .prn.
#pragma once

#include <string>
#include <string_view>

// Where the n-th report (from 1) of a run goes as PDF: beside the run's
// printer file, "keihi-20240501-093000.prn" giving
// "keihi-20240501-093000-2.pdf" for the second report.
std::string reportPdfPath(std::string_view prnPath, int reportNumber);

// The same with a tag for the number: "koku30-20240501-093000-L12.pdf".
std::string reportPdfPath(std::string_view prnPath, std::string_view tag);

// The widest stem, in columns (Shift-JIS bytes): with the time, the .prn
// and the PDF names of a report still fit the screen's status line.
inline constexpr int kMaxReportStemWidth = 12;

// The stem of the report files of an estimate read from path: its name
// without folder and extension ("第2工区" of "見積/第2工区.toml"), "stdin"
// for standard input ("-"). A character that is no printable character in
// code page 932 (a control character, a broken sequence, a slash) becomes
// "_", and so does a leading "." or "-", so that the name is neither hidden
// nor taken for an option; cut to kMaxReportStemWidth; "keihi" when
// nothing is left.
std::string reportStem(std::string_view path);
