// Any bytes as an estimate file and as estimate CSV. Each reading ends in an
// estimate or a refusal with a reason, never a crash; an estimate read is
// written again and must read back unchanged, and goes through the calc
// record writers. A file read is also saved over itself with some values
// changed: the edited text must read back to exactly the estimate saved,
// keep the estimator's part where nothing changed, and stay as it is when
// saved again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "calc/calculation.h"
#include "estimate_file/estimate_csv.h"
#include "estimate_file/estimate_keys.h"
#include "estimate_file/estimate_toml.h"
#include "estimate_file/estimate_toml_edit.h"
#include "records/results_csv.h"
#include "records/results_json.h"

namespace {

// A broken invariant stops the run where it broke.
void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant failed: %s\n", what);
  __builtin_trap();
}

bool sameInputs(const EstimateDocument& a, const EstimateDocument& b) {
  for (const EstimateKey& key : estimateKeys()) {
    if (!sameKeyValue(a, b, key)) return false;
  }
  return true;
}

// An estimate read survives the file's text and feeds the writers.
void checkEstimate(const EstimateDocument& document) {
  const std::string text = formatEstimateToml(document);
  EstimateDocument again;
  Refusal error;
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

// Values a save may put in place, among them texts that need escapes and
// numbers whose text changes kind (integer, float, exponent).
constexpr std::string_view kNames[] = {"", "工事", "a\"b\\c", "○○線 'x' #1", "[results]"};
constexpr double kAmounts[] = {0, 12000000, 0.1, -500, 1e20, 9007199254740993.0, 2.5e300};
constexpr double kSingles[] = {1, 2, 1.5, 3, 5, 1.1};

// The document with the values the bits of seed choose changed to valid ones.
EstimateDocument changed(const EstimateDocument& document, std::size_t seed) {
  EstimateDocument out = document;
  std::string reason;
  for (const EstimateKey& key : estimateKeys()) {
    const std::size_t pick = seed >> 1;
    if ((seed & 1) != 0) {
      if (key.kind == ValueKind::Text) {
        setKeyText(out, key, kNames[pick % std::size(kNames)], &reason);
      } else if (key.kind == ValueKind::Amount) {
        setKeyNumber(out, key, kAmounts[pick % std::size(kAmounts)], &reason);
      } else {
        setKeyNumber(out, key, kSingles[pick % std::size(kSingles)],
                     &reason);  // refused if outside
      }
    }
    seed = seed * 6364136223846793005u + 1442695040888963407u;
  }
  return out;
}

void checkEdits(std::string_view previous, const EstimateDocument& document) {
  EstimateDocument held;
  EstimateTomlLayout layout;
  Refusal error;
  check(locateEstimateToml(previous, &held, &layout, &error), "locateEstimateToml(previous, ...)");
  check(sameInputs(held, document), "sameInputs(held, document)");

  // Saved unchanged, the estimator's part stays byte for byte.
  const std::string same = editEstimateToml(previous, document);
  check(layout.rewriteWhole || previous.empty() ||
            same.compare(0, layout.resultsBegin, previous, 0, layout.resultsBegin) == 0,
        "same.compare(0, layout.resultsBegin, previous, ...) == 0");

  const EstimateDocument saved = changed(document, std::hash<std::string_view>()(previous));
  const std::string text = editEstimateToml(previous, saved);
  EstimateDocument again;
  check(parseEstimateToml(text, &again, &error), "parseEstimateToml(text, &again, &error)");
  check(sameInputs(saved, again), "sameInputs(saved, again)");
  check(editEstimateToml(text, saved) == text, "editEstimateToml(text, saved) == text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  EstimateDocument document;
  Refusal error;
  if (parseEstimateToml(bytes, &document, &error)) {
    checkEstimate(document);
    checkEdits(bytes, document);
  } else {
    // A refusal of the file's content always names its line.
    check(error.line > 0 && !error.reason.empty(), "error.line > 0 && !error.reason.empty()");
  }

  long lastLine = 0;
  error = Refusal{};
  const bool read = readEstimateCsvText(
      bytes,
      [&](const CsvRow& row) {
        check(row.line > lastLine, "row.line > lastLine");
        lastLine = row.line;
        if (row.document) {
          checkEstimate(*row.document);
        } else {
          check(row.refusal != nullptr && row.refusal->line == row.line &&
                    !row.refusal->reason.empty(),
                "row.refusal->line == row.line && !row.refusal->reason.empty()");
        }
      },
      &error);
  check(read == error.reason.empty(), "read == error.reason.empty()");
  check(read || error.line > 0, "read || error.line > 0");
  return 0;
}
