#include "platform/failure_reason.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/sjis.h"

namespace {

// Every reason is Japanese and short enough for the status line, the ones
// without a text of their own too.
TEST(FailureReason, IsShortAndJapaneseForEveryError) {
  for (int error = 0; error < 256; ++error) {
    SCOPED_TRACE(error);
    const std::string reason = failureReason(error);
    EXPECT_LE(sjisWidth(reason), kMaxFailureReasonWidth) << reason;
    EXPECT_EQ(reason.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
              std::string::npos)
        << reason;
  }
  EXPECT_EQ(failureReason(ENOSPC), "空き容量がありません");
  EXPECT_EQ(failureReason(EFBIG), "ファイルが大きすぎます");
  EXPECT_EQ(failureReason(EEXIST), "使える名前がありません");
}

}  // namespace
