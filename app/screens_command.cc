#include "app/screens_command.h"

#include <memory>
#include <string>

#include "app/estimate_inputs.h"
#include "app/program.h"
#include "estimate_file/estimate_file.h"
#include "platform/console.h"
#include "platform/ending_signals.h"
#include "platform/open_console.h"
#include "platform/printer_stream.h"
#include "platform/prn_file_sink.h"
#include "platform/report_files_sink.h"

namespace {

// The exit status: 1 when the screen's output could not all be written.
int runScreens(EstimateStore* store) {
  std::unique_ptr<Console> console = openConsole();
  PrnFileSink prn;
  ReportFilesSink files(prn);
  PrinterStream printer(files);
  runProgram(*console, printer, store);
  return console->finishOutput() ? 0 : 1;
}

int refuse(const std::string& path, const std::string& reason) {
  reportRefusal(path, reason);
  return 2;
}

}  // namespace

int runScreensCommand(const std::string& path) {
  if (path.empty()) return runScreens(nullptr);

  std::string error;
  EstimateFileLock lock;
  // A lock that cannot be made at all (a folder that may not be written)
  // lets the run go on: its saves fail and say so on the screen.
  if (lock.acquire(path, &error) == EstimateFileLock::Outcome::HeldElsewhere) {
    return refuse(path, error);
  }

  EstimateStore store;
  resetEstimateDocument(store.start);
  bool missing = false;
  if (!readEstimateFile(path, &store.start, &missing, &error)) return refuse(path, error);
  store.name = path;
  store.save = [&path](const EstimateDocument& document, std::string* reason) {
    // A signal that would end the run waits for the rename, so that no
    // temporary file is left beside the estimate.
    const EndingSignalHold hold;
    return saveEstimateFile(path, document, reason);
  };
  store.backup = [&path](std::string* reason) {
    const EndingSignalHold hold;
    return backupEstimateFile(path, reason);
  };
  return runScreens(&store);
}
