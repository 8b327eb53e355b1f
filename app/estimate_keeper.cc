#include "app/estimate_keeper.h"

#include <string>

#include "estimate_file/estimate_keys.h"
#include "platform/text/shorten_middle.h"
#include "platform/text/shown_text.h"
#include "platform/text/sjis.h"

namespace {

// The columns of a notice's row.
constexpr int kNoticeColumns = 80;

// before + name + after on one row: the name comes from the command line,
// shown as plain mode echoes a typed line (no byte of it can act on the
// terminal), and shortened in its middle when the row would be too long.
std::string noticeWithName(const std::string& before, const std::string& name,
                           const std::string& after) {
  const int room = kNoticeColumns - sjisWidth(before) - sjisWidth(after);
  return before + shortenMiddle(shownText(name), room) + after;
}

}  // namespace

std::string saveFailedNotice(const std::string& name, const std::string& reason) {
  return noticeWithName("見積ファイルを保存できませんでした: ", name, "（" + reason + "）");
}

std::string keptBackupNotice(const std::string& name) {
  return noticeWithName("前の見積を残しました: ", name, "");
}

std::string backupFailedNotice(const std::string& name, const std::string& reason) {
  return noticeWithName("前の見積を残せないため保存していません: ", name, "（" + reason + "）");
}

std::string divertedNotice(const std::string& name) {
  return noticeWithName("ほかで変更されたファイルは残し、別名で保存しました: ", name, "");
}

std::string ownerChangedNotice(const std::string& name) {
  return noticeWithName("保存しましたが所有者を保てませんでした: ", name, "");
}

bool sameDocumentValues(const EstimateDocument& a, const EstimateDocument& b) {
  for (const EstimateKey& key : estimateKeys()) {
    if (!sameKeyValue(a, b, key)) return false;
  }
  return true;
}

EstimateKeeper::EstimateKeeper(EstimateStore& store, NoticeConsole& console)
    : store_(store), console_(console), shownName_(store.name) {}

EstimateDocument EstimateKeeper::documentOf(const Estimate& estimate,
                                            const PrintOptions& options) const {
  EstimateDocument document;
  // Everything a file holds: the header and the tax rate, which no screen
  // asks, come and go with the settings and the inputs.
  document.estimate = estimate;
  document.estimate.results = CostResults{};
  // The dialogue's answers are 0 until it has been answered in this run.
  document.paperLayout = options.paperLayout != 0 ? options.paperLayout : paperLayout_;
  document.topMargin = options.topMargin != 0 ? options.topMargin : topMargin_;
  return document;
}

bool EstimateKeeper::save(const EstimateDocument& document) {
  std::string keptAs;
  if (backupPending_) {
    std::string reason;
    if (!store_.backup(&keptAs, &reason)) {
      unsaved_ = true;
      unsavedReason_ = reason;
      console_.postNotice(backupFailedNotice(shownName_, reason));
      return false;
    }
    backupPending_ = false;
  }
  const EstimateSave result = store_.save(document);
  if (!result.saved) {
    unsaved_ = true;
    unsavedReason_ = result.reason;
    console_.postNotice(saveFailedNotice(shownName_, result.reason));
    return false;
  }
  unsaved_ = false;
  if (!result.divertedTo.empty()) {
    shownName_ = result.divertedTo;
    console_.postNotice(divertedNotice(shownName_));
  } else if (!keptAs.empty()) {
    console_.postNotice(keptBackupNotice(keptAs));
  } else if (result.ownerChanged) {
    console_.postNotice(ownerChangedNotice(shownName_));
  }
  return true;
}

void EstimateKeeper::before(const Estimate& estimate, const PrintOptions& options) {
  before_ = documentOf(estimate, options);
}

void EstimateKeeper::after(FlowState step, Estimate& estimate, const PrintOptions& options) {
  if (step == FlowState::Start && !started_) {
    started_ = true;
    estimate = store_.start.estimate;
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
    // The backup keeps the estimate as it stood before the restart, so an
    // estimate whose last save failed goes into the file first. Should
    // that fail too, the file's older estimate is what the backup keeps.
    if (unsaved_) save(before_);
    backupPending_ = true;
    save(now);
    return;
  }
  const EstimateDocument now = documentOf(estimate, options);
  if (step == FlowState::Calculation || !sameDocumentValues(now, before_)) save(now);
}

void EstimateKeeper::atEnd(const Estimate& estimate, const PrintOptions& options) {
  if (unsaved_) save(documentOf(estimate, options));
  console_.writePendingNotice();
  if (unsaved_) store_.unsavedReason = unsavedReason_;
}
