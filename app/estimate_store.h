// The estimate file of `keihi FILE` as the program loop sees it: the
// estimate the run starts with, and where every change goes. The loop
// compares the estimate before and after each state and saves when it
// changed, so the screens only draw, read one answer and return.
#pragma once

#include <functional>
#include <string>

#include "estimate_file/estimate_document.h"

struct EstimateStore {
  // What the first settings screen shows: the file's estimate, or the
  // defaults for a file not made yet.
  EstimateDocument start;
  // The name the failure notice shows.
  std::string name;
  // Saves the document whole; false with the reason.
  std::function<bool(const EstimateDocument& document, std::string* reason)> save;
  // Keeps the file's present content as FILE~; false with the reason.
  std::function<bool(std::string* reason)> backup;
};

// The notice after a save that failed.
std::string saveFailedNotice(const std::string& name, const std::string& reason);
