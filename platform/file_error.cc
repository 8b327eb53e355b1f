/*
 * Turns an errno value into text through one switch whose paired cases share a wording, as EACCES
 * and EPERM do.
 */
#include "platform/file_error.h"

#include <cerrno>
#include <cstring>

std::string fileErrorReason(int errorNumber) {
  switch (errorNumber) {
    case EACCES:
    case EPERM:
      return "書き込む権限がありません";
    case ENOSPC:
    case EDQUOT:
      return "空き容量がありません";
    case EROFS:
      return "読み取り専用です";
    case ENOENT:
    case ENOTDIR:
      return "フォルダがありません";
    case EFBIG:
      return "ファイルが大きすぎます";
    default:
      return std::strerror(errorNumber);
  }
}
