#include "app/screens_command.h"

#include <memory>
#include <string>

#include "app/estimate_inputs.h"
#include "app/program.h"
#include "estimate_file/estimate_file.h"
#include "estimate_file/estimate_file_lock.h"
#include "estimate_file/estimate_path.h"
#include "output/report_page.h"
#include "platform/printing/printer_stream.h"
#include "platform/printing/prn_file_sink.h"
#include "platform/printing/report_files_sink.h"
#include "platform/printing/report_pdf_path.h"
#include "platform/system/ending_signals.h"
#include "platform/terminal/console.h"
#include "platform/terminal/open_console.h"

namespace {

// A file of two names would be one estimate under two locks, and a save,
// which puts a new file under one name, would part them unseen.
constexpr const char* kHardLinked = "ほかの名前（ハードリンク）もあるファイルは開けません";

// The exit status: 1 when the screen's output could not all be written.
int runScreens(EstimateStore* store) {
  std::unique_ptr<Console> console = openConsole();
  PrnFileSink prn;
  ReportFilesSink files(prn, reportPdfGrid);
  PrinterStream printer(files);
  // keihi FILE names its reports after FILE; bare keihi keeps "keihi".
  if (store != nullptr) printer.setReportSource({reportStem(store->name), "", store->name});
  runProgram(*console, printer, store);
  return console->finishOutput() ? 0 : 1;
}

int refuse(const std::string& path, const Refusal& refusal) {
  reportRefusal(path, refusal);
  return 2;
}

}  // namespace

int runScreensCommand(const std::string& path) {
  if (path.empty()) return runScreens(nullptr);

  std::string error;
  KeptEstimateFile file;
  if (!resolveEstimatePath(path, &file.target, &error)) return refuse(path, {0, "", error});
  // Without the lock nothing keeps a second keihi from the same file.
  EstimateFileLock lock;
  if (lock.acquire(file.target, &error) != EstimateFileLock::Outcome::Locked) {
    return refuse(path, {0, "", error});
  }
  removeLeftTemporaries(file.target);

  EstimateStore store;
  resetEstimateDocument(store.start);
  bool missing = false;
  if (Refusal refusal; !readKeptEstimate(&file, &store.start, &missing, &refusal)) {
    return refuse(path, refusal);
  }
  if (file.stamp.links > 1) return refuse(path, {0, "", kHardLinked});
  store.name = path;
  store.save = [&file](const EstimateDocument& document) {
    // A signal that would end the run waits for the rename, so that no
    // temporary file is left beside the estimate.
    const EndingSignalHold hold;
    return saveKeptEstimate(&file, document);
  };
  store.backup = [&file](std::string* keptAs, std::string* reason) {
    const EndingSignalHold hold;
    return keepNumberedBackup(file.target, keptAs, reason);
  };
  const int status = runScreens(&store);
  if (store.unsavedReason.empty()) return status;
  // The console is closed: this is the last line the estimator sees.
  reportRefusal(path, {0, "", "変更を保存できませんでした（" + store.unsavedReason + "）"});
  return 1;
}
