/*
 * Hands a temporary file to the writer, then commits or abandons it, while a file-wide pointer
 * lets the signal callback abandon it too.
 */
#include "app/output_file.h"

#include "app/estimate_inputs.h"
#include "platform/system/ending_signals.h"

namespace {

// The output file under way, removed should a signal end the run first.
ReplacingFile* outputUnderWay = nullptr;

void removeOutputUnderWay() {
  if (outputUnderWay != nullptr) outputUnderWay->abandon();
}

}  // namespace

int writeOutputFile(const std::string& path, const OutputWriter& write) {
  ReplacingFile file;
  std::string reason;
  if (!file.open(path, &reason)) {
    reportRefusal(path, {0, "", reason});
    return 1;
  }
  outputUnderWay = &file;
  catchEndingSignals(removeOutputUnderWay);
  bool written = false;
  int status = write(file, &written, &reason);
  {
    // An ending signal waits here, so the callback cannot abandon the file midway through the
    // commit.
    const EndingSignalHold hold;
    if (written) written = file.commit(&reason);
    if (!written) {
      file.abandon();
      reportRefusal(path, {0, "", reason});
      // A failed commit turns status 0 into 1; a nonzero status stays.
      if (status == 0) status = 1;
    }
    outputUnderWay = nullptr;
  }
  releaseEndingSignals();
  return status;
}
