#include "app/calc_command.h"

#include <unistd.h>

#include "app/estimate_inputs.h"
#include "app/output_buffer.h"
#include "estimate_file/results_csv.h"
#include "estimate_file/results_json.h"

int runCalcCommand(const CommandLine& line) {
  OutputBuffer out(STDOUT_FILENO);
  const bool json = line.format == ResultsFormat::Json;
  const CsvEncoding encoding = line.cp932 ? CsvEncoding::Cp932 : CsvEncoding::Utf8;
  if (!json) appendResultsCsvHeader(out.text());

  InputTally tally;
  forEachEstimate(
      line.files,
      [&](std::string_view source, const EstimateDocument& document) {
        if (json) {
          appendResultsJson(out.text(), source, document);
        } else {
          appendResultsCsvRecord(out.text(), source, document, encoding);
        }
        out.flushIfFull();
        // Once standard output has failed (a closed pipe) nothing more can go.
        return out.error() == 0;
      },
      &tally);

  return inputExitStatus(tally, !flushStandardOutput(out));
}
