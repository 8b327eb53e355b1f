// The estimate file of `keihi FILE` as the program loop sees it: the
// estimate the run starts with, and where every change goes. The loop
// compares the estimate before and after each state and saves when it
// changed, so the screens only draw, read one answer and return.
#pragma once

#include <functional>
#include <string>

#include "estimate_file/estimate_document.h"
#include "estimate_file/estimate_file.h"

struct EstimateStore {
  // What the first settings screen shows: the file's estimate, or the
  // defaults for a file not made yet.
  EstimateDocument start;
  // The name the notices show.
  std::string name;
  // Saves the document whole.
  std::function<EstimateSave(const EstimateDocument& document)> save;
  // Keeps the estimate the file holds as a numbered backup; false with the
  // reason. *keptAs names the backup, empty when there was none to keep.
  std::function<bool(std::string* keptAs, std::string* reason)> backup;
  // Set at the end of a run whose last change could not be saved: why.
  std::string unsavedReason;
};

// The notices of the saves, each on one row of 80 columns (a long name is
// shortened in its middle).
// A save that failed.
std::string saveFailedNotice(const std::string& name, const std::string& reason);
// The estimate before a restart kept as the backup at name.
std::string keptBackupNotice(const std::string& name);
// No backup could be made, so the file at name keeps its estimate.
std::string backupFailedNotice(const std::string& name, const std::string& reason);
// The file was changed by someone else: the estimate went to name.
std::string divertedNotice(const std::string& name);
// Saved, but the file at name is this user's now.
std::string ownerChangedNotice(const std::string& name);
