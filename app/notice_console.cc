/*
 * Prints a held notice once in its own colour, then restores the previous one.
 */
#include "app/notice_console.h"

namespace {

constexpr int kNoticeColour = 7;

}  // namespace

void NoticeConsole::writePendingNotice() {
  if (!notice_) return;
  console_.setColor(kNoticeColour);
  console_.writeLine(*notice_);
  console_.setColor(colour_);
  notice_.reset();
}
