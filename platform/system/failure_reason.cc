/*
 * Turns an errno value into a short Japanese reason by scanning one table, whose rows hold a
 * wording for writing and, where reading differs, a second one. The public functions share that
 * lookup, and the standard output line is built on the writing wording. A value with no row is
 * shown by its number, so every int gives some text.
 */
#include "platform/system/failure_reason.h"

#include <cerrno>

namespace {

struct ReasonRow {
  int error;
  // Never null: both lookups end on it, and a std::string cannot be built from a null pointer.
  const char* writing;
  const char* reading;  // nullptr: the same as writing
};

// The causes a file, a folder or a stream meets, one text each.
constexpr ReasonRow kReasons[] = {
    {EACCES, "書き込む権限がありません", "読み取る権限がありません"},
    {EPERM, "書き込む権限がありません", "読み取る権限がありません"},
    {ENOENT, "フォルダがありません", "ファイルがありません"},
    {ENOTDIR, "フォルダがありません", nullptr},
    {EISDIR, "フォルダです", nullptr},
    {ENOSPC, "空き容量がありません", nullptr},
    {EDQUOT, "空き容量がありません", nullptr},
    {EFBIG, "ファイルが大きすぎます", nullptr},
    {EOVERFLOW, "ファイルが大きすぎます", nullptr},
    {EROFS, "読み取り専用です", nullptr},
    {EEXIST, "使える名前がありません", nullptr},
    {EIO, "入出力エラーです", nullptr},
    {EREMOTEIO, "入出力エラーです", nullptr},
    {EUCLEAN, "ディスクが壊れています", nullptr},
    {ESTALE, "ファイルが消えました", nullptr},
    {EBUSY, "使用中です", nullptr},
    {ETXTBSY, "使用中です", nullptr},
    {EAGAIN, "一時的に使えません", nullptr},
    {EINTR, "中断されました", nullptr},
    {EMFILE, "ファイルを開きすぎです", nullptr},
    {ENFILE, "ファイルを開きすぎです", nullptr},
    {ENAMETOOLONG, "名前が長すぎます", nullptr},
    {ELOOP, "リンクが多すぎます", nullptr},
    {EMLINK, "リンクが多すぎます", nullptr},
    {EXDEV, "別のファイルシステムです", nullptr},
    {ENOTEMPTY, "空でないフォルダです", nullptr},
    {ENXIO, "装置がありません", nullptr},
    {ENODEV, "装置がありません", nullptr},
    {ENOMEDIUM, "装置がありません", nullptr},
    {EINVAL, "扱えないファイルです", nullptr},
    {ESPIPE, "扱えないファイルです", nullptr},
    {ENOTTY, "扱えないファイルです", nullptr},
    {EOPNOTSUPP, "扱えないファイルです", nullptr},
    {ENOSYS, "扱えないファイルです", nullptr},
    {ENOLCK, "ロックを取れません", nullptr},
    {EDEADLK, "ロックを取れません", nullptr},
    {ETIMEDOUT, "時間切れです", nullptr},
    {ENOMEM, "メモリが足りません", nullptr},
    {EPIPE, "出力先が閉じられました", nullptr},
    {ECONNRESET, "出力先が閉じられました", nullptr},
    {EBADF, "開かれていません", nullptr},
};

// The first match wins, so a second row for the same errno would never be reached.
const ReasonRow* rowOf(int error) {
  for (const ReasonRow& row : kReasons) {
    if (row.error == error) return &row;
  }
  return nullptr;
}

}  // namespace

std::string failureReason(int error) {
  if (const ReasonRow* row = rowOf(error)) return row->writing;
  return "エラー番号 " + std::to_string(error);
}

std::string readFailureReason(int error) {
  // ENOENT names the file here but the folder in failureReason, since creating a file fails so
  // when its folder is missing. ENOSPC has no reading text and gives the same words in both.
  if (const ReasonRow* row = rowOf(error)) return row->reading ? row->reading : row->writing;
  return "エラー番号 " + std::to_string(error);
}

std::string standardOutputFailure(int error) {
  return "keihi: 標準出力に書き込めません（" + failureReason(error) + "）\n";
}
