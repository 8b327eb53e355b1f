// The exported side of keihi-pdf.so: writeReportPdf behind the C functions
// of pdf_module_abi.h, and the warming of the PDF stack before a first report.
#include <pango/pangocairo.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/pdf_module_abi.h"
#include "platform/printing/pdf_report.h"
#include "platform/text/sjis.h"

namespace {

// The font map that keihi_pdf_prepare_v4 filled, handed to the thread of the
// first write: pango's default font map is one per thread, and a font map
// is no more to be shared than its fonts' caches, so every other thread
// that writes loads its own (pango_cairo_create_context takes the thread's
// default). What lies below pango is shared: fontconfig's configuration
// (which locks itself) and cairo's font faces, whose FreeType faces cairo
// uses under a lock of its own; each document has its own cairo surface.
std::mutex preparedMutex;
PangoFontMap* preparedFontMap = nullptr;  // guarded by preparedMutex
bool fontMapHandedOver = false;           // likewise

// The characters of a report's fixed texts and figures. Drawing them once
// loads each glyph into pango's and cairo's caches; a character missing here
// only costs its first report a little time.
constexpr std::string_view kSampleLines[] = {
    " %()*+,-.0123456789=ABNPU^ior　、。いげしすなにのはびみよりるトネルン",
    "一三上下事二京仮価備億全共円分削前労務区十原及号名品営四地場境外安対局工",
    "市布幹度役技接推損搬料東枝格次水汚注渠準率現理環発直称積第策管築純経線繕",
    "者般術街製計設象費輸送通造進運道郊都開限額駅（）＋１２ＡＢﾄﾈﾙﾝ",
};

bool isPaper(int paper) {
  return paper == static_cast<int>(PaperSize::B4Portrait) ||
         paper == static_cast<int>(PaperSize::A4Landscape);
}

// A short report of those lines, as the printer stream carries it, with one
// run of each rule.
std::string sampleReport() {
  std::string bytes;
  for (std::string_view line : kSampleLines) {
    bytes += encodeSjis(line).value_or("");
    bytes += "\r\n";
  }
  for (int i = 0; i < 4; ++i) bytes += kNecSingleRuleCode;
  bytes += "\r\n";
  for (int i = 0; i < 4; ++i) bytes += kNecDoubleRuleCode;
  bytes += "\r\n\x0C\r\n";
  return bytes;
}

// The first thread to draw takes the prepared font map as its own.
void takePreparedFontMap() {
  const std::lock_guard lock(preparedMutex);
  if (preparedFontMap != nullptr && !fontMapHandedOver) {
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(preparedFontMap));
    fontMapHandedOver = true;
  }
}

// The document's pages, or the reason why not.
std::vector<PdfPage> documentPages(const KeihiPdfDocument& document, std::string* error) {
  std::vector<PdfPage> pages;
  for (std::size_t i = 0; i < document.pageCount && error->empty(); ++i) {
    const KeihiPdfPage& page = document.pages[i];
    if (!isPaper(page.grid.paper)) *error = "unknown paper";
    pages.push_back({static_cast<PaperSize>(page.grid.paper),
                     {page.grid.columns, page.grid.rows},
                     std::string_view(page.bytes, page.size)});
  }
  return pages;
}

}  // namespace

struct KeihiPdfStream {
  PdfPagesDocument document;
};

extern "C" __attribute__((visibility("default"))) void keihi_pdf_prepare_v4(
    const KeihiPdfGrid* grids, std::size_t count) {
  {
    const std::lock_guard lock(preparedMutex);
    if (preparedFontMap != nullptr) return;
  }
  // The calling thread's own font map, which the first write then takes
  // over: fontconfig's configuration and caches, the font at the size of
  // each paper, the glyphs, and the code of shaping, subsetting and
  // compression are loaded by drawing the sample on both papers.
  PangoFontMap* fontMap = pango_cairo_font_map_new();
  pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(fontMap));
  const std::string sample = sampleReport();
  for (std::size_t i = 0; i < count; ++i) {
    const KeihiPdfGrid& grid = grids[i];
    if (!isPaper(grid.paper)) continue;
    std::string pdf, error;
    // A missing font is said by the write.
    renderReportPdf(static_cast<PaperSize>(grid.paper), {grid.columns, grid.rows}, sample, &pdf,
                    &error);
  }
  const std::lock_guard lock(preparedMutex);
  preparedFontMap = fontMap;
}

extern "C" __attribute__((visibility("default"))) int keihi_pdf_write_document_v4(
    const KeihiPdfDocument* document, KeihiPdfErrorSink sink, void* context) {
  takePreparedFontMap();
  std::string error;
  const std::vector<PdfPage> pages = documentPages(*document, &error);
  if (error.empty() &&
      writeReportsPdf(document->path, pages, {document->title, document->subject}, &error)) {
    return 1;
  }
  sink(context, error.data(), error.size());
  return 0;
}

extern "C" __attribute__((visibility("default"))) int keihi_pdf_render_document_v4(
    const KeihiPdfDocument* document, KeihiPdfBytesSink out, void* outContext,
    KeihiPdfErrorSink sink, void* context) {
  takePreparedFontMap();
  std::string error;
  std::string pdf;
  const std::vector<PdfPage> pages = documentPages(*document, &error);
  if (error.empty() &&
      renderReportsPdf(pages, {document->title, document->subject}, &pdf, &error)) {
    out(outContext, pdf.data(), pdf.size());
    return 1;
  }
  sink(context, error.data(), error.size());
  return 0;
}

extern "C" __attribute__((visibility("default"))) KeihiPdfStream* keihi_pdf_stream_open_v4() {
  takePreparedFontMap();
  return new KeihiPdfStream;
}

extern "C" __attribute__((visibility("default"))) int keihi_pdf_stream_add_v4(
    KeihiPdfStream* stream, const KeihiPdfPage* page, KeihiPdfErrorSink sink, void* context) {
  const KeihiPdfDocument one{"", "", "", page, 1};
  std::string error;
  const std::vector<PdfPage> pages = documentPages(one, &error);
  if (error.empty() && stream->document.add(pages.front(), &error)) return 1;
  sink(context, error.data(), error.size());
  return 0;
}

extern "C" __attribute__((visibility("default"))) int keihi_pdf_stream_finish_v4(
    KeihiPdfStream* stream, const char* title, const char* subject, KeihiPdfBytesSink out,
    void* outContext, KeihiPdfErrorSink sink, void* context) {
  std::string error;
  std::string pdf;
  if (stream->document.finish({title, subject}, &pdf, &error)) {
    out(outContext, pdf.data(), pdf.size());
    return 1;
  }
  sink(context, error.data(), error.size());
  return 0;
}

extern "C" __attribute__((visibility("default"))) void keihi_pdf_stream_close_v4(
    KeihiPdfStream* stream) {
  delete stream;
}
