/*
 * Prints the estimate's header and cost summary as one page, driven by a table of rows. For each
 * row that stands on the chosen paper and tax setting, a builder puts its pieces from CoverFacts
 * into a fresh PrinterLine, which is then sent to the printer. The amounts are taken over as they
 * stand, so the estimate's results must be filled in first. The row test is written twice, for
 * counting and for printing, and both must give the same answer.
 */
#include "output/cover_sheet.h"

#include <algorithm>
#include <string>

#include "output/cover_sheet_texts.h"
#include "output/formats.h"
#include "output/printer_line.h"
#include "output/report_page.h"
#include "platform/text/japanese_date.h"
#include "platform/text/sjis.h"

namespace texts = cover_sheet_texts;

namespace {

constexpr std::string_view kFormFeed = "\x0C";

// What a line is drawn from.
struct CoverFacts {
  // Held by reference, so the estimate must outlive the facts; printCoverSheet builds them for the
  // length of one call.
  const Estimate& estimate;
  CalendarDate today;
};

using LineBuilder = void (*)(const CoverFacts&, PrinterLine&);

// A date not given becomes empty text, so formatJapaneseDate is called only with a given date.
std::string eraDate(const CalendarDate& date) {
  return date.given() ? formatJapaneseDate(date.year, date.month, date.day) : std::string();
}

// The rule codes are printer bytes already, so they go in raw; text() would take them for UTF-8
// and encode them.
void majorRule(const CoverFacts&, PrinterLine& p) { p.raw(ruleBytes(kNecDoubleRuleCode)); }
void minorRule(const CoverFacts&, PrinterLine& p) { p.raw(ruleBytes(kNecSingleRuleCode)); }
// Adds no piece, which send() turns into a blank line, so the row still takes up its place on the
// page.
void empty(const CoverFacts&, PrinterLine&) {}
void title(const CoverFacts&, PrinterLine& p) { p.text(texts::kTitle); }

void revision(const CoverFacts& f, PrinterLine& p) {
  p.text(texts::kRevision);
  // No revision leaves the label alone, while 0 is a value of its own: 0 prints 当初 and 3 prints
  // 第3回変更.
  const std::optional<int>& n = f.estimate.header.revision;
  if (!n) return;
  if (*n == 0) {
    p.text(texts::kOriginalDesign);
  } else {
    p.text(texts::kRevisionBefore).text(std::to_string(*n)).text(texts::kRevisionAfter);
  }
}
void projectNumber(const CoverFacts& f, PrinterLine& p) {
  p.text(texts::kProjectNumber).text(f.estimate.header.projectNumber);
}
void projectName(const CoverFacts& f, PrinterLine& p) {
  p.text(texts::kProjectName).text(f.estimate.settings.projectName);
}
void location(const CoverFacts& f, PrinterLine& p) {
  p.text(texts::kLocation).text(f.estimate.header.location);
}
// "令和8年4月1日 から 令和9年3月31日 まで", or the one end that is given.
void period(const CoverFacts& f, PrinterLine& p) {
  const EstimateHeader& h = f.estimate.header;
  p.text(texts::kPeriod);
  if (h.periodStart.given()) p.text(eraDate(h.periodStart)).text(texts::kPeriodFrom);
  // The blank parts the two dates, so it is left out when one end is missing.
  if (h.periodStart.given() && h.periodEnd.given()) p.text(" ");
  if (h.periodEnd.given()) p.text(eraDate(h.periodEnd)).text(texts::kPeriodTo);
}
void client(const CoverFacts& f, PrinterLine& p) {
  p.text(texts::kClient).text(f.estimate.header.client);
}
void preparedOn(const CoverFacts& f, PrinterLine& p) {
  const CalendarDate& date = f.estimate.header.preparedOn;
  p.text(texts::kPreparedOn).text(eraDate(date.given() ? date : f.today));
}
void preparedBy(const CoverFacts& f, PrinterLine& p) {
  p.text(texts::kPreparedBy).text(f.estimate.header.preparedBy);
}

void directCost(const CoverFacts& f, PrinterLine& p) {
  p.labelled(texts::kDirectCost, f.estimate.inputs.directCost);
}
void commonTemporary(const CoverFacts& f, PrinterLine& p) {
  p.labelled(texts::kCommonTemporary, f.estimate.results.commonTemporaryCost);
}
void netConstruction(const CoverFacts& f, PrinterLine& p) {
  p.labelled(texts::kNetConstruction, f.estimate.results.netConstructionCost);
}
void siteManagement(const CoverFacts& f, PrinterLine& p) {
  p.labelled(texts::kSiteManagement, f.estimate.results.siteManagement.amount);
}
void constructionCost(const CoverFacts& f, PrinterLine& p) {
  p.labelled(texts::kConstructionCost, f.estimate.results.constructionCost);
}
void generalAdministration(const CoverFacts& f, PrinterLine& p) {
  p.labelled(texts::kGeneralAdministration, f.estimate.results.generalAdministration.amount);
}
void constructionPrice(const CoverFacts& f, PrinterLine& p) {
  p.labelled(texts::kConstructionPrice, f.estimate.results.constructionPrice);
}
void consumptionTax(const CoverFacts& f, PrinterLine& p) {
  // The rate follows the amount without padding, so 10 reads 10% and 8.5 reads 8.5%. A missing
  // rate would print as 0.
  p.labelled(texts::kConsumptionTax, f.estimate.results.consumptionTax)
      .text(texts::kRateBefore)
      .text(formatShortNumber(f.estimate.consumptionTaxRate.value_or(0)))
      .text(texts::kRateAfter);
}
void contractPrice(const CoverFacts& f, PrinterLine& p) {
  p.labelled(texts::kContractPrice, f.estimate.results.contractPrice);
}

// B4 portrait prints every row; A4 landscape only the rows in both. The
// tax rows stand only when a tax was charged.
enum class Layouts { Both, B4Only };

struct CoverRow {
  LineBuilder build;
  Layouts layouts;
  bool taxOnly = false;
};

constexpr Layouts kBoth = Layouts::Both;
constexpr Layouts kB4 = Layouts::B4Only;

// clang-format off
constexpr CoverRow kCoverRows[] = {
    {majorRule, kBoth},
    {empty, kBoth},
    {title, kBoth},
    {empty, kBoth},
    {revision, kBoth},
    {empty, kB4},
    {projectNumber, kBoth},
    {empty, kB4},
    {projectName, kBoth},
    {empty, kB4},
    {location, kBoth},
    {empty, kB4},
    {period, kBoth},
    {empty, kB4},
    {client, kBoth},
    {empty, kB4},
    {preparedOn, kBoth},
    {empty, kB4},
    {preparedBy, kBoth},
    {empty, kBoth},
    {majorRule, kBoth},
    {empty, kB4},
    {directCost, kBoth},
    {minorRule, kBoth},
    {empty, kB4},
    {commonTemporary, kBoth},
    {minorRule, kBoth},
    {empty, kB4},
    {netConstruction, kBoth},
    {minorRule, kBoth},
    {empty, kB4},
    {siteManagement, kBoth},
    {minorRule, kBoth},
    {empty, kB4},
    {constructionCost, kBoth},
    {minorRule, kBoth},
    {empty, kB4},
    {generalAdministration, kBoth},
    {majorRule, kBoth},
    {empty, kB4},
    {constructionPrice, kBoth},
    {majorRule, kBoth},
    {empty, kB4, true},
    {consumptionTax, kBoth, true},
    {minorRule, kBoth, true},
    {empty, kB4, true},
    {contractPrice, kBoth, true},
    {majorRule, kBoth, true},
};
// clang-format on

constexpr int countRows(bool a4, bool tax) {
  int n = 0;
  for (const CoverRow& row : kCoverRows) {
    // A row counts when the paper takes it and the tax setting allows it: 48 rows on B4 with tax
    // and 42 without, 32 and 28 on A4.
    n += (!a4 || row.layouts == kBoth) && (tax || !row.taxOnly) ? 1 : 0;
  }
  return n;
}
// The sheet is a page of the report's paper: it fits the lines the report has.
static_assert(countRows(false, true) <= reportLines(PaperSize::B4Portrait));
// Checked with tax, the longer case, so rows added beyond the paper's lines stop the build.
static_assert(countRows(true, true) <= reportLines(PaperSize::A4Landscape));

bool shows(const CoverRow& row, bool a4, bool tax) {
  // Must stay the same test as in countRows, or coverSheetLines would give another number of lines
  // than is printed.
  return (!a4 || row.layouts == kBoth) && (tax || !row.taxOnly);
}

}  // namespace

// The project name does not count, though the sheet prints it. Revision 0 and a tax rate of 0 do
// count, because only their presence is asked.
bool hasCoverSheetItems(const Estimate& estimate) {
  const EstimateHeader& h = estimate.header;
  return !h.projectNumber.empty() || !h.client.empty() || !h.location.empty() ||
         h.periodStart.given() || h.periodEnd.given() || h.preparedOn.given() ||
         !h.preparedBy.empty() || h.revision.has_value() || estimate.consumptionTaxRate.has_value();
}

// Goes by whether a tax was charged, not by whether a rate is given, as printCoverSheet does. The
// closing form feed line is not counted.
int coverSheetLines(const Estimate& estimate, PaperSize paper) {
  return countRows(paper == PaperSize::A4Landscape, estimate.results.consumptionTaxCharged);
}

void printCoverSheet(const Estimate& estimate, const ReportLayout& layout,
                     const CalendarDate& today, Printer& printer) {
  printer.setLineWidth(kReportColumns);
  // Margins outside the range are pulled to its nearest end: -2 gives no blank line, and a number
  // above kMaxReportMarginLines gives just that maximum.
  for (int i = std::clamp(layout.marginLines, 0, kMaxReportMarginLines); i > 0; --i) {
    printer.printLine("");
  }
  const bool a4 = layout.paper == PaperSize::A4Landscape;
  const bool tax = estimate.results.consumptionTaxCharged;
  const CoverFacts facts{estimate, today};
  for (const CoverRow& row : kCoverRows) {
    if (!shows(row, a4, tax)) continue;
    PrinterLine line;
    row.build(facts, line);
    line.send(printer);
  }
  printer.printLine(kFormFeed);
}
