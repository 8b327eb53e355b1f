#include "platform/system/failure_reason.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/text/sjis.h"

namespace {

// Every reason is Japanese and short enough for the status line, the ones
// without a text of their own too, for reading and for writing.
TEST(FailureReason, IsShortAndJapaneseForEveryError) {
  for (int error = 0; error < 256; ++error) {
    SCOPED_TRACE(error);
    for (const std::string& reason : {failureReason(error), readFailureReason(error)}) {
      EXPECT_LE(sjisWidth(reason), kMaxFailureReasonWidth) << reason;
      EXPECT_EQ(reason.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
                std::string::npos)
          << reason;
    }
  }
}

// What opening, reading, writing, renaming, locking and flushing a file or a
// stream can meet has words of its own, never only a number; reading and
// writing differ only where the cause does.
TEST(FailureReason, NamesEveryErrorAFileCanMeet) {
  struct Row {
    int error;
    const char* writing;
    const char* reading;
  };
  const Row rows[] = {
      {EACCES, "書き込む権限がありません", "読み取る権限がありません"},
      {EPERM, "書き込む権限がありません", "読み取る権限がありません"},
      {ENOENT, "フォルダがありません", "ファイルがありません"},
      {EISDIR, "フォルダです", "フォルダです"},
      {ENOSPC, "空き容量がありません", "空き容量がありません"},
      {EFBIG, "ファイルが大きすぎます", "ファイルが大きすぎます"},
      {EEXIST, "使える名前がありません", "使える名前がありません"},
      {EBUSY, "使用中です", "使用中です"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    EXPECT_EQ(failureReason(row.error), row.writing);
    EXPECT_EQ(readFailureReason(row.error), row.reading);
  }
  for (const int error :
       {ENOTDIR,   EDQUOT,  EOVERFLOW, EROFS,      EIO,    EREMOTEIO, EUCLEAN,
        ESTALE,    ETXTBSY, EAGAIN,    EINTR,      EMFILE, ENFILE,    ENAMETOOLONG,
        ELOOP,     EMLINK,  EXDEV,     ENOTEMPTY,  ENXIO,  ENODEV,    ENOMEDIUM,
        EINVAL,    ESPIPE,  ENOTTY,    EOPNOTSUPP, ENOSYS, ENOLCK,    EDEADLK,
        ETIMEDOUT, ENOMEM,  EPIPE,     ECONNRESET, EBADF}) {
    SCOPED_TRACE(error);
    EXPECT_EQ(failureReason(error).find("番号"), std::string::npos) << failureReason(error);
    EXPECT_EQ(readFailureReason(error), failureReason(error));
  }
}

}  // namespace
