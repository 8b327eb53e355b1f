// Any bytes as an estimate file and as estimate CSV. Each reading ends in an
// estimate or a refusal with a reason, never a crash; an estimate read is
// written again and must read back unchanged, and goes through the calc
// record writers.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "calc/calculation.h"
#include "estimate_file/estimate_csv.h"
#include "estimate_file/estimate_keys.h"
#include "estimate_file/estimate_toml.h"
#include "estimate_file/results_csv.h"
#include "estimate_file/results_json.h"

namespace {

// A broken invariant stops the run where it broke.
void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant failed: %s\n", what);
  __builtin_trap();
}

bool sameInputs(const EstimateDocument& a, const EstimateDocument& b) {
  for (const EstimateKey& key : estimateKeys()) {
    if (key.kind == ValueKind::Text ? keyText(a, key) != keyText(b, key)
                                    : keyNumber(a, key) != keyNumber(b, key)) {
      return false;
    }
  }
  return true;
}

// An estimate read survives the file's text and feeds the writers.
void checkEstimate(const EstimateDocument& document) {
  const std::string text = formatEstimateToml(document);
  EstimateDocument again;
  std::string error;
  check(parseEstimateToml(text, &again, &error), "parseEstimateToml(text, &again, &error)");
  check(sameInputs(document, again), "sameInputs(document, again)");

  EstimateDocument computed = document;
  const CalculationOutcome outcome = calculateEstimate(computed.estimate);
  check(outcome != CalculationOutcome::Calculated || resultsAreFinite(computed.estimate.results),
        "outcome != CalculationOutcome::Calculated || resultsAreFinite(...)");
  check(outcome != CalculationOutcome::DirectCostBelowLowest ||
            !directCostMayBeCalculated(computed.estimate.inputs),
        "outcome != CalculationOutcome::DirectCostBelowLowest || !directCostMayBeCalculated(...)");
  std::string out;
  appendResultsCsvRecord(out, "fuzz:2", computed, CsvEncoding::Utf8);
  appendResultsCsvRecord(out, "fuzz:2", computed, CsvEncoding::Cp932);
  appendResultsJson(out, "fuzz:2", computed);
  check(!out.empty(), "!out.empty()");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  EstimateDocument document;
  std::string error;
  if (parseEstimateToml(bytes, &document, &error)) {
    checkEstimate(document);
  } else {
    check(!error.empty(), "!error.empty()");
  }

  long lastLine = 0;
  error.clear();
  const bool read = readEstimateCsvText(
      bytes,
      [&](const CsvRow& row) {
        check(row.line > lastLine, "row.line > lastLine");
        lastLine = row.line;
        if (row.document) {
          checkEstimate(*row.document);
        } else {
          check(!row.reason.empty(), "!row.reason.empty()");
        }
      },
      &error);
  check(read == error.empty(), "read == error.empty()");
  return 0;
}
