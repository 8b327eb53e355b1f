// libxlsxwriter, loaded when the first workbook is written rather than at
// start: it brings zlib, minizip and libcrypto with it, which the screens
// and every other command have no use for (the same reason the PDF writer
// is a module of its own). Its functions are called through this table.
#pragma once

#include <xlsxwriter.h>

#include <string>

struct XlsxWriterLibrary {
  decltype(&::workbook_new_opt) workbookNewOpt = nullptr;
  decltype(&::workbook_add_format) workbookAddFormat = nullptr;
  decltype(&::workbook_add_worksheet) workbookAddWorksheet = nullptr;
  decltype(&::workbook_close) workbookClose = nullptr;
  decltype(&::format_set_bold) formatSetBold = nullptr;
  decltype(&::format_set_num_format) formatSetNumFormat = nullptr;
  decltype(&::format_set_align) formatSetAlign = nullptr;
  decltype(&::worksheet_write_string) worksheetWriteString = nullptr;
  decltype(&::worksheet_write_number) worksheetWriteNumber = nullptr;
  decltype(&::worksheet_freeze_panes) worksheetFreezePanes = nullptr;
  decltype(&::worksheet_set_column) worksheetSetColumn = nullptr;
  decltype(&::lxw_strerror) strerror = nullptr;
};

// The library, loaded once from the system's library path; nullptr with
// the reason (Japanese) when it cannot be loaded.
const XlsxWriterLibrary* loadXlsxWriter(std::string* error);
