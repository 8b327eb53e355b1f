// The report of an estimate for the page: the printer's Shift-JIS bytes
// (the .prn download) and the PDF the printing makes of them, through the
// same PDF module beside the program.
#pragma once

#include <string>
#include <string_view>

#include "app/print_options.h"
#include "calc/estimate.h"
#include "platform/printing/paper_size.h"

// The bytes a printer receives for the report of a calculated estimate, as
// the screens print it with those answers.
std::string reportPrinterBytes(const Estimate& estimate, const PrintOptions& options);

// A new path in this process's own scratch folder (in memory where
// /dev/shm is a tmpfs) for a file that lives for one request; "" when
// there is no folder.
std::string scratchFilePath(std::string_view extension);

// The whole file at path, which is then removed; false with the reason.
bool takeScratchFile(const std::string& path, std::string* bytes, std::string* error);

// The PDF of those bytes. The module draws one report at a time: requests
// wait for each other here. false with the reason in Japanese.
bool reportPdf(PaperSize paper, const std::string& reportBytes, std::string* pdf,
               std::string* error);
