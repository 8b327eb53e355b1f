// A PdfStream drawn on a thread of its own: add hands the report over and
// returns while the thread draws it, so that the caller goes on with the
// next report. The thread opens the document itself, as a PdfStream must be
// used from the thread that made it.
#pragma once

#include <memory>

#include "platform/printing/pdf_document.h"

// The stream that open makes, drawn on its own thread. add always returns
// true: a report that could not be drawn is said by finish, which waits
// for the reports before it.
std::unique_ptr<PdfStream> pdfStreamOnItsOwnThread(PdfStreamOpener open);
