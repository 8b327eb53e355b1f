#include "platform/failure_reason.h"

#include <cerrno>

namespace {

struct ReasonRow {
  int error;
  const char* text;
};

// The causes a file in the working directory or the output stream meets.
// (glibc's own texts are English unless its translations and a Japanese
// locale are both installed.)
constexpr ReasonRow kReasons[] = {
    {EACCES, "書き込む権限がありません"}, {EPERM, "書き込む権限がありません"},
    {ENOSPC, "空き容量がありません"},     {EDQUOT, "空き容量がありません"},
    {EROFS, "読み取り専用です"},          {ENOENT, "フォルダがありません"},
    {ENOTDIR, "フォルダがありません"},    {EFBIG, "ファイルが大きすぎます"},
    {EEXIST, "使える名前がありません"},   {EIO, "入出力エラーです"},
    {EMFILE, "ファイルを開きすぎです"},   {ENFILE, "ファイルを開きすぎです"},
    {ENAMETOOLONG, "名前が長すぎます"},   {ELOOP, "リンクが多すぎます"},
    {ENOMEM, "メモリが足りません"},       {EPIPE, "出力先が閉じられました"},
    {EBADF, "出力先がありません"},
};

}  // namespace

std::string failureReason(int error) {
  for (const ReasonRow& row : kReasons) {
    if (row.error == error) return row.text;
  }
  return "エラー番号 " + std::to_string(error);
}
