// How the program loop keeps the estimate file of `keihi FILE` up to date:
// the estimate is taken before each state runs and compared after it, and
// any change (a field, a category, an amount, a paper or margin answer) is
// saved at once, as is every calculation. A restart keeps the estimate
// before it as a numbered backup, and the file is not replaced by the
// restarted estimate until that backup is made. A save that fails posts one
// notice and leaves the estimate marked unsaved, so the next change (or the
// end) tries again; a run that ends unsaved says why in the store.
#pragma once

#include <string>

#include "app/estimate_store.h"
#include "app/flow_state.h"
#include "app/notice_console.h"
#include "app/print_options.h"
#include "calc/estimate.h"

class EstimateKeeper {
 public:
  // Both must outlive the keeper.
  EstimateKeeper(EstimateStore& store, NoticeConsole& console);

  // Before a state runs.
  void before(const Estimate& estimate, const PrintOptions& options);
  // After it ran: the first Start puts the file's estimate in place of the
  // defaults; later states save what they changed.
  void after(FlowState step, Estimate& estimate, const PrintOptions& options);
  // At the end of the run: one more try for an estimate left unsaved.
  void atEnd(const Estimate& estimate, const PrintOptions& options);

 private:
  EstimateDocument documentOf(const Estimate& estimate, const PrintOptions& options) const;
  bool save(const EstimateDocument& document);

  EstimateStore& store_;
  NoticeConsole& console_;
  EstimateDocument before_;
  // The name the notices give the file: the store's, or where the saves
  // went once someone else changed it.
  std::string shownName_;
  std::string unsavedReason_;
  // The print answers the file holds until the dialogue gives new ones.
  float paperLayout_ = 1;
  float topMargin_ = 1;
  bool started_ = false;
  bool unsaved_ = false;
  // The file holds an estimate that a restart replaced: it is kept as a
  // backup before anything is saved over it.
  bool backupPending_ = false;
};

// Whether two documents hold the same value under every key.
bool sameDocumentValues(const EstimateDocument& a, const EstimateDocument& b);
