#include "platform/system/program_files.h"

#include <limits.h>
#include <unistd.h>

namespace {

// keihi serve runs as a program of its own beside the PDF module, so that
// keihi itself never maps the HTTP library and the TLS stack it brings.
constexpr char kServeProgramFile[] = "keihi-serve";

}  // namespace

// Where cmake --install puts the files, relative to the installed program's
// folder; the build defines them from its install directories.
#ifndef KEIHI_MODULE_FROM_PROGRAM
#define KEIHI_MODULE_FROM_PROGRAM "../lib/keihi"
#endif
#ifndef KEIHI_LOCALE_FROM_PROGRAM
#define KEIHI_LOCALE_FROM_PROGRAM "../share/locale"
#endif

std::string programDirectory() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return "";
  const std::string_view exe(path, static_cast<std::size_t>(length));
  const std::size_t slash = exe.rfind('/');
  return slash == std::string_view::npos ? "" : std::string(exe.substr(0, slash));
}

std::string programFile(std::string_view programDir, std::string_view beside,
                        std::string_view installed) {
  if (!programDir.starts_with('/')) return "";
  const std::string folder = std::string(programDir) + "/";
  std::string besidePath = folder + std::string(beside);
  if (::access(besidePath.c_str(), F_OK) == 0) return besidePath;
  std::string installedPath = folder + std::string(installed);
  if (::access(installedPath.c_str(), F_OK) == 0) return installedPath;
  return besidePath;
}

std::string pdfModuleDirectory() {
  const std::string path = programFile(programDirectory(), kPdfModuleFile,
                                       std::string(KEIHI_MODULE_FROM_PROGRAM "/") + kPdfModuleFile);
  return path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
}

std::string serveProgramPath() {
  return programFile(programDirectory(), kServeProgramFile,
                     std::string(KEIHI_MODULE_FROM_PROGRAM "/") + kServeProgramFile);
}

std::string messageCatalogDirectory() {
  return programFile(programDirectory(), "locale", KEIHI_LOCALE_FROM_PROGRAM);
}
