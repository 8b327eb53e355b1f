// The estimates that `keihi calc` and `keihi print` work through: estimate
// files whole, CSV files (a name ending in .csv) and standard input ("-")
// row by row, in the order given. Refusals are reported on standard error as
// "keihi: FILE:LINE: reason" and the others go on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "estimate_file/estimate_document.h"
#include "estimate_file/refusal.h"

// What a run through the inputs met.
struct InputTally {
  long refused = 0;         // estimates refused, by their file or by calculation
  bool unreadable = false;  // a file that could not be opened or read at all
};

// Called with the estimate's source (FILE, or FILE:LINE for a CSV row; the
// name in its shownText form, so a record carries no control byte) and
// its document, results already calculated; valid only during the call.
// false stops the run: the rest of the input is neither read nor reported.
using EstimateHandler =
    std::function<bool(std::string_view source, const EstimateDocument& document)>;

// Called with the input's name and each refusal (its line, key and reason),
// after it is written to standard error.
using RefusalHandler = std::function<void(std::string_view source, const Refusal& refusal)>;

// Where one estimate came from, as given on the command line.
struct EstimateOrigin {
  std::string_view file;  // "-" for standard input
  long line = 0;          // the CSV row's first line; 0 for an estimate file
};

// An EstimateHandler that is also told the origin.
using OriginHandler = std::function<bool(const EstimateOrigin& origin, std::string_view source,
                                         const EstimateDocument& document)>;

// Reads every input in order, calculates each estimate and hands over those
// that the screens would calculate; writes the refusals to standard error
// and hands them to onRefusal when given.
void forEachEstimate(const std::vector<std::string>& files, const EstimateHandler& onEstimate,
                     InputTally* tally, const RefusalHandler& onRefusal = {});

// The same, each estimate handed over with its origin; beforeRefusal, when
// given, is called before each refusal is written, so that a caller whose
// earlier estimates' output is still under way puts it out first.
void forEachEstimateWithOrigin(const std::vector<std::string>& files,
                               const OriginHandler& onEstimate, InputTally* tally,
                               const RefusalHandler& onRefusal = {},
                               const std::function<void()>& beforeRefusal = {});

// Whether an input is read as CSV: "-" (standard input) or a name ending in
// .csv in any case.
bool isCsvInputName(std::string_view name);

// A CSV input opened for reading, path "-" being standard input (not
// closed by its reader): the descriptor, or -1 with errno set.
int openCsvInput(const std::string& path);

// The name a CSV input's records and refusals give as their source:
// "stdin" for standard input, so that a record begins with no sign a
// spreadsheet would take for a formula; else the path in shownText form.
std::string csvSourceName(const std::string& path);

// Writes "keihi: " and formatRefusal's "SOURCE:LINE: key: reason" to
// standard error, in its shownText form: the bytes of a file name or of
// the input never reach it raw.
void reportRefusal(std::string_view source, const Refusal& refusal);

// The line reportRefusal writes, with its line end.
std::string refusalLine(std::string_view source, const Refusal& refusal);

// The exit status of a command after its inputs: 2 when a file could not be
// read, 1 when an estimate was refused or failed otherwise, 0 when all went.
int inputExitStatus(const InputTally& tally, bool otherFailure);
