// The 変更 comparison of two calculated estimates: for every figure of the
// result screen and the tax lines, the amount before (当初, or 前回 when the
// estimate before is itself a change), after, and the difference; and the
// inputs that differ between them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "estimate_file/estimate_document.h"

// One figure in both estimates.
struct ComparedFigure {
  std::string_view name;   // the field's name in the records (directCost, transport ...)
  std::string_view label;  // 日本語の項目名
  // Absent where the estimate has no such figure (a tax line without a rate).
  std::optional<double> before;
  std::optional<double> after;
  bool hasLimit = false;  // an item that may stand at its minimum or limit (限度額)
  bool beforeLimit = false;
  bool afterLimit = false;

  // after - before, when both are there.
  std::optional<double> difference() const {
    if (!before || !after) return std::nullopt;
    return *after - *before;
  }
};

// One input that differs, its values as the estimate file writes them
// (empty for a key left unset).
struct ChangedInput {
  std::string_view name;   // the key
  std::string_view label;  // 日本語の項目名
  std::string before;
  std::string after;
  // As the table shows them: amounts with thousands separators, dates in
  // the era, the revision by its name; the rest as above.
  std::string shownBefore;
  std::string shownAfter;
};

struct Comparison {
  std::string beforeSource;  // FILE or FILE:LINE, as the records name it
  std::string afterSource;
  std::optional<int> beforeRevision;
  std::optional<int> afterRevision;
  std::vector<ComparedFigure> figures;  // in the result screen's order, then the tax lines
  std::vector<ChangedInput> inputs;     // in the estimate file's key order
};

// Compares two documents whose results are calculated.
Comparison compareEstimates(std::string_view beforeSource, const EstimateDocument& before,
                            std::string_view afterSource, const EstimateDocument& after);

// The heading of the column before: 前回 when the estimate before is a
// change itself (revision 1 or more), else 当初.
std::string_view beforeHeading(const Comparison& comparison);

// What a revision is called: 当初, 第n回変更; empty for none.
std::string revisionName(const std::optional<int>& revision);
