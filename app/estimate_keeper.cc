#include "app/estimate_keeper.h"

#include <string>

#include "estimate_file/estimate_keys.h"
#include "platform/shown_text.h"

std::string saveFailedNotice(const std::string& name, const std::string& reason) {
  // The name comes from the command line: shown as plain mode echoes a
  // typed line, so no byte of it can act on the terminal.
  return "見積ファイルを保存できませんでした: " + shownText(name) + "（" + reason + "）";
}

bool sameDocumentValues(const EstimateDocument& a, const EstimateDocument& b) {
  for (const EstimateKey& key : estimateKeys()) {
    if (key.kind == ValueKind::Text) {
      if (keyText(a, key) != keyText(b, key)) return false;
    } else if (keyNumber(a, key) != keyNumber(b, key)) {
      return false;
    }
  }
  return true;
}

EstimateKeeper::EstimateKeeper(EstimateStore& store, NoticeConsole& console)
    : store_(store), console_(console) {}

EstimateDocument EstimateKeeper::documentOf(const Estimate& estimate,
                                            const PrintOptions& options) const {
  EstimateDocument document;
  document.estimate.settings = estimate.settings;
  document.estimate.inputs = estimate.inputs;
  // The dialogue's answers are 0 until it has been answered in this run.
  document.paperLayout = options.paperLayout != 0 ? options.paperLayout : paperLayout_;
  document.topMargin = options.topMargin != 0 ? options.topMargin : topMargin_;
  return document;
}

bool EstimateKeeper::save(const EstimateDocument& document) {
  std::string reason;
  if (store_.save(document, &reason)) {
    unsaved_ = false;
    return true;
  }
  unsaved_ = true;
  console_.postNotice(saveFailedNotice(store_.name, reason));
  return false;
}

void EstimateKeeper::before(const Estimate& estimate, const PrintOptions& options) {
  before_ = documentOf(estimate, options);
}

void EstimateKeeper::after(FlowState step, Estimate& estimate, const PrintOptions& options) {
  if (step == FlowState::Start && !started_) {
    started_ = true;
    estimate.settings = store_.start.estimate.settings;
    estimate.inputs = store_.start.estimate.inputs;
    paperLayout_ = store_.start.paperLayout;
    topMargin_ = store_.start.topMargin;
    return;
  }
  if (step == FlowState::Start) {
    // A restart clears the print answers with the estimate.
    paperLayout_ = 1;
    topMargin_ = 1;
    const EstimateDocument now = documentOf(estimate, options);
    if (sameDocumentValues(now, before_)) return;
    // FILE~ keeps the estimate as it stood before the restart, so an
    // estimate whose last save failed goes into FILE first.
    if (unsaved_ && !save(before_)) return;
    std::string reason;
    if (!store_.backup(&reason)) {
      unsaved_ = true;
      console_.postNotice(saveFailedNotice(store_.name + "~", reason));
      return;
    }
    save(now);
    return;
  }
  const EstimateDocument now = documentOf(estimate, options);
  if (step == FlowState::Calculation || !sameDocumentValues(now, before_)) save(now);
}

void EstimateKeeper::atEnd(const Estimate& estimate, const PrintOptions& options) {
  if (unsaved_) save(documentOf(estimate, options));
  console_.writePendingNotice();
}
