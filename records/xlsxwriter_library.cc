/*
 * Opens the libxlsxwriter shared object at run time and fills a table of function pointers from
 * it. The first call of loadXlsxWriter does the work; its outcome, table or error text, is kept
 * for the rest of the process, so a failed load is not tried again.
 */
#include "records/xlsxwriter_library.h"

#include <dlfcn.h>

namespace {

// The shared object of the libxlsxwriter whose header this is built with
// (Debian's libxlsxwriter4, ABI 4).
constexpr char kLibrary[] = "libxlsxwriter.so.4";

// Function is deduced from the table's field, so the pointer gets the signature the library's
// header declares; dlsym itself looks only at the name.
template <typename Function>
bool bind(void* handle, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(handle, name));
  return *function != nullptr;
}

struct Loaded {
  XlsxWriterLibrary library;
  std::string error;
};

Loaded load() {
  Loaded loaded;
  // Never unloaded: the workbook's functions are the program's from then on.
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    loaded.error = std::string(kLibrary) + "を開けません";
    return loaded;
  }
  XlsxWriterLibrary& l = loaded.library;
  // Stops at the first name not found, leaving the later fields null; the error set below keeps
  // such a table from being handed out.
  const bool bound = bind(handle, "workbook_new_opt", &l.workbookNewOpt) &&
                     bind(handle, "workbook_add_format", &l.workbookAddFormat) &&
                     bind(handle, "workbook_add_worksheet", &l.workbookAddWorksheet) &&
                     bind(handle, "workbook_close", &l.workbookClose) &&
                     bind(handle, "format_set_bold", &l.formatSetBold) &&
                     bind(handle, "format_set_num_format", &l.formatSetNumFormat) &&
                     bind(handle, "format_set_align", &l.formatSetAlign) &&
                     bind(handle, "worksheet_write_string", &l.worksheetWriteString) &&
                     bind(handle, "worksheet_write_number", &l.worksheetWriteNumber) &&
                     bind(handle, "worksheet_freeze_panes", &l.worksheetFreezePanes) &&
                     bind(handle, "worksheet_set_column", &l.worksheetSetColumn) &&
                     bind(handle, "lxw_strerror", &l.strerror);
  if (!bound) loaded.error = std::string(kLibrary) + "を使えません";
  return loaded;
}

}  // namespace

const XlsxWriterLibrary* loadXlsxWriter(std::string* error) {
  // Initialised once even when several threads make the first call together.
  static const Loaded loaded = load();
  if (!loaded.error.empty()) {
    *error = loaded.error;
    return nullptr;
  }
  return &loaded.library;
}
