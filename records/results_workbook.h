// The records of `keihi calc` as an Excel workbook, streamed: each sheet's
// rows go out as deflate blocks (compressed on the CPUs the process may
// use) into a temporary file of their own, so that a million estimates take
// no more memory than one, and the zip is put together at the end:
//
//   結果        one row per estimate, the columns of the CSV records: amounts
//               as numbers in the #,##0 format, rates and categories as
//               numbers, a rate the calculation did not use empty, each
//               limit flag beside its amount as ✓ or empty
//   計算根拠    each item's formula text per estimate
//   読めなかった行  the source and the reason of every refused estimate
//
// The header rows are frozen and the columns made wide enough for what they
// hold. A sheet that reaches Excel's last row goes on in a sheet of the same
// name and a number, "結果 (2)".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "estimate_file/estimate_document.h"
#include "records/results_csv.h"

// Excel's last row, counted from 1: a sheet holds this many rows, its
// header row among them.
inline constexpr std::uint32_t kExcelLastRow = 1048576;

class ResultsWorkbook {
 public:
  // Starts the workbook at path (created or truncated; the caller renames
  // it into place), with its temporary files in tmpdir (unnamed, gone with
  // the process); false with the reason when they cannot be made. A sheet
  // goes on in the next after lastRow rows (Excel's, unless a test wants
  // a few).
  bool open(const std::string& path, const std::string& tmpdir, HeadingLanguage language,
            std::string* error, std::uint32_t lastRow = kExcelLastRow);
  // One calculated estimate in 結果 and 計算根拠.
  void addRecord(std::string_view source, const EstimateDocument& document);
  // The same in two steps, so that the rows can be made on other threads:
  // appendRows appends the estimate's rows to out (on any number of
  // threads at once, beside addRows), addRows takes them (as appendRows
  // made them, one estimate or more at a time, in input order) into the
  // workbook. Either way the workbook's bytes are the same.
  void appendRows(std::string& out, std::string_view source,
                  const EstimateDocument& document) const;
  // The rows that appendRows appended to records (each ending where
  // recordEnds says) since the last call, compressed at once on the thread
  // that made them: one record for addRows in their stead. The blocks of a
  // run of rows end with it, so a workbook's bytes depend on where the
  // calls come, not on the thread.
  void finishPiece(std::string& records, std::vector<std::size_t>& recordEnds) const;
  void addRows(std::string_view rows);
  // One refused estimate (or unreadable file) in 読めなかった行.
  void addRefusal(std::string_view source, std::string_view reason);
  // Writes the workbook out; false with the reason when any step failed.
  bool close(std::string* error);

  ResultsWorkbook();
  ~ResultsWorkbook();
  ResultsWorkbook(const ResultsWorkbook&) = delete;
  ResultsWorkbook& operator=(const ResultsWorkbook&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
