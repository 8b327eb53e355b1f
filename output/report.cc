/*
 * Prints the calculated estimate as a page of fixed rows. kReportRows names a builder for each
 * line and the papers it stands on; printReport walks the table in order, gives each row that fits
 * the paper an empty PrinterLine to fill, and sends it. The builders only read the estimate, so
 * the calculation must be finished first: its results hold not just amounts but the category
 * numbers, the formula texts and the flags for limits and caps that decide which pieces a line
 * gets. The line counts of both papers are tied to reportLines at compile time.
 */
#include "output/report.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "output/formats.h"
#include "output/printer_line.h"
#include "output/report_page.h"
#include "output/report_texts.h"
#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace texts = report_texts;

namespace {

// Printed as a line of its own after the last row, so that what follows starts on a new page.
constexpr std::string_view kFormFeed = "\x0C";

using Pieces = PrinterLine;

// The text of a category number as the calculation read it: the first for
// 1, the second for 2 and so on.
template <std::size_t N>
std::string_view byCategory(int number, const std::string_view (&choices)[N]) {
  // The clamp keeps the index inside the table whatever the number: with three choices 0 gives the
  // first and 7 the third. The cast comes before the clamp, so a negative number turns into a huge
  // one and gives the last text, not the first.
  return choices[std::clamp<std::size_t>(static_cast<std::size_t>(number), 1, N) - 1];
}

// One builder per kind of line: what it shows, from the estimate.
using LineBuilder = void (*)(const Estimate&, Pieces&);

void majorRule(const Estimate&, Pieces& p) { p.raw(ruleBytes(kNecDoubleRuleCode)); }
void minorRule(const Estimate&, Pieces& p) { p.raw(ruleBytes(kNecSingleRuleCode)); }
// A row without pieces is still sent and comes out as a blank line.
void empty(const Estimate&, Pieces&) {}

void projectName(const Estimate& e, Pieces& p) {
  p.text(texts::kProjectName).text(e.settings.projectName);
}
void baseCategory(const Estimate& e, Pieces& p) {
  p.text(byCategory(e.results.categories.base, texts::kBaseCategories));
}
void transportCategory(const Estimate& e, Pieces& p) {
  p.text(byCategory(e.results.categories.transport, texts::kTransportCategories));
}
void safetyCategory(const Estimate& e, Pieces& p) {
  p.text(byCategory(e.results.categories.safety, texts::kSafetyCategories));
}
void environmentCategory(const Estimate& e, Pieces& p) {
  p.text(byCategory(e.results.categories.environment, texts::kEnvironmentCategories));
}
// Has no category number of its own: the transport number picks this text too, so rows 6 and 12 of
// the table change together.
void siteManagementCategory(const Estimate& e, Pieces& p) {
  p.text(byCategory(e.results.categories.transport, texts::kSiteManagementCategories));
}

void directCost(const Estimate& e, Pieces& p) {
  p.labelled(texts::kDirectCost, e.inputs.directCost)
      .labelled(texts::kSecondaryProducts, e.inputs.secondaryProductsCost);
}
void transport(const Estimate& e, Pieces& p) {
  const CostResults& r = e.results;
  p.labelled(texts::kTransport, r.transport.amount)
      .amount(r.transportBase)
      .text(r.transport.formulaText);
  // At a flat rate the formula text closes the line; otherwise the percentage follows it with two
  // decimals, 1.5 as 1.50.
  if (!r.transportAtFlatRate) p.text(formatPercent2(r.transportRatePercent)).text(texts::kPercent);
}
void builtUpTransport(const Estimate& e, Pieces& p) {
  p.labelled(texts::kBuiltUpTransport, e.inputs.builtUpTransport);
}
void preparation(const Estimate& e, Pieces& p) {
  p.labelled(texts::kPreparation, e.results.preparation.amount)
      .text(e.results.preparation.formulaText);
}
void builtUpPreparation(const Estimate& e, Pieces& p) {
  p.labelled(texts::kBuiltUpPreparation, e.inputs.builtUpPreparation);
}
void technicalManagement(const Estimate& e, Pieces& p) {
  const CostResults& r = e.results;
  p.labelled(texts::kTechnicalManagement, r.technicalManagement.amount);
  // At the limit the text is the fixed sum and stands alone.
  if (!r.technicalManagementAtLimit) p.amount(r.expenseBase);
  p.text(r.technicalManagement.formulaText);
}
void builtUpTechnicalManagement(const Estimate& e, Pieces& p) {
  p.labelled(texts::kBuiltUpTechnicalManagement, e.inputs.builtUpTechnicalManagement);
}
void temporaryWorks(const Estimate& e, Pieces& p) {
  p.labelled(texts::kTemporaryWorks, e.inputs.temporaryWorksCost);
}
void services(const Estimate& e, Pieces& p) { p.labelled(texts::kServices, e.inputs.servicesCost); }
// An item with the 対象額 it was charged on, then its tail.
void chargedOnTarget(Pieces& p, std::string_view label, const ItemResult& item, double target) {
  // The target stands twice when no limit was applied, once behind the 対象額 label and once as the
  // base of the formula; at a limit tail() writes the limit mark in place of the second.
  p.labelled(label, item.amount).target(target).tail(item, target);
}
void siteFacilities(const Estimate& e, Pieces& p) {
  chargedOnTarget(p, texts::kSiteFacilities, e.results.siteFacilities, e.results.targetAmount);
}
void workerTransport(const Estimate& e, Pieces& p) {
  const CostResults& r = e.results;
  // Charged on the same target as the site facilities but without the labelled 対象額, so at the
  // limit the line shows no base.
  p.labelled(texts::kWorkerTransport, r.workerTransport.amount)
      .tail(r.workerTransport, r.targetAmount);
}
void safety(const Estimate& e, Pieces& p) {
  const CostResults& r = e.results;
  // Pieced together without labelled() because the category letter goes between the label and the
  // amount. The letter is picked by the same number as the text in safetyCategory, so the two
  // match.
  p.text(texts::kSafety)
      .text(byCategory(r.categories.safety, texts::kSafetyLetters))
      .amount(r.safety.amount)
      .tail(r.safety, r.targetAmount);
}
void builtUpSafety(const Estimate& e, Pieces& p) {
  p.labelled(texts::kBuiltUpSafety, e.inputs.builtUpSafety);
}
void environment(const Estimate& e, Pieces& p) {
  const CostResults& r = e.results;
  p.labelled(texts::kEnvironment, r.environment.amount);
  // When the cap applied, its text closes the line, the urban one for category 3 and the general
  // one otherwise; the return leaves out base, formula and rate.
  if (r.environmentCapped) {
    p.text(r.categories.environment == 3 ? texts::kUrbanEnvironmentCap : texts::kEnvironmentCap);
    return;
  }
  // Shown with the direct cost as its base, not the target amount of the items above.
  p.amount(e.inputs.directCost)
      .text(r.environment.formulaText)
      .text(formatPercent3(r.environmentRatePercent))
      .text(texts::kPercent);
}
void builtUpEnvironment(const Estimate& e, Pieces& p) {
  p.labelled(texts::kBuiltUpEnvironment, e.inputs.builtUpEnvironment);
}
void commonTemporary(const Estimate& e, Pieces& p) {
  p.labelled(texts::kCommonTemporary, e.results.commonTemporaryCost);
}
void netConstruction(const Estimate& e, Pieces& p) {
  p.labelled(texts::kNetConstruction, e.results.netConstructionCost);
}
void siteManagement(const Estimate& e, Pieces& p) {
  // Site management has a target of its own, apart from the targetAmount that the site facilities,
  // worker transport and safety lines use.
  chargedOnTarget(p, texts::kSiteManagement, e.results.siteManagement,
                  e.results.siteManagementTarget);
}
void constructionCost(const Estimate& e, Pieces& p) {
  p.labelled(texts::kConstructionCost, e.results.constructionCost);
}
void generalAdministration(const Estimate& e, Pieces& p) {
  const CostResults& r = e.results;
  // The base is the construction cost that already has its own line above; tail() shows it again
  // unless the limit was applied.
  p.labelled(texts::kGeneralAdministration, r.generalAdministration.amount)
      .tail(r.generalAdministration, r.constructionCost);
}
void constructionPrice(const Estimate& e, Pieces& p) {
  p.labelled(texts::kConstructionPrice, e.results.constructionPrice);
}

// B4 portrait prints every row; A4 landscape only the rows in both.
enum class Layouts { Both, B4Only };

struct ReportRow {
  LineBuilder build;
  Layouts layouts;
};

constexpr Layouts kBoth = Layouts::Both;
constexpr Layouts kB4 = Layouts::B4Only;

// The report, line by line, in its fixed order.
// clang-format off
constexpr ReportRow kReportRows[] = {
    {majorRule, kBoth},                   // 1
    {projectName, kBoth},                 // 2
    {empty, kBoth},                       // 3
    {baseCategory, kBoth},                // 4
    {empty, kBoth},                       // 5
    {transportCategory, kBoth},           // 6
    {empty, kBoth},                       // 7
    {safetyCategory, kBoth},              // 8
    {empty, kBoth},                       // 9
    {environmentCategory, kBoth},         // 10
    {empty, kBoth},                       // 11
    {siteManagementCategory, kBoth},      // 12
    {majorRule, kBoth},                   // 13
    {empty, kB4},                         // 14
    {directCost, kBoth},                  // 15
    {majorRule, kBoth},                   // 16
    {empty, kB4},                         // 17
    {transport, kBoth},                   // 18
    {empty, kB4},                         // 19
    {builtUpTransport, kBoth},            // 20
    {minorRule, kB4},                     // 21
    {empty, kB4},                         // 22
    {preparation, kBoth},                 // 23
    {empty, kB4},                         // 24
    {builtUpPreparation, kBoth},          // 25
    {minorRule, kB4},                     // 26
    {empty, kB4},                         // 27
    {technicalManagement, kBoth},         // 28
    {empty, kB4},                         // 29
    {builtUpTechnicalManagement, kBoth},  // 30
    {minorRule, kB4},                     // 31
    {empty, kB4},                         // 32
    {temporaryWorks, kBoth},              // 33
    {empty, kB4},                         // 34
    {services, kBoth},                    // 35
    {minorRule, kB4},                     // 36
    {empty, kB4},                         // 37
    {siteFacilities, kBoth},              // 38
    {minorRule, kB4},                     // 39
    {empty, kB4},                         // 40
    {workerTransport, kBoth},             // 41
    {minorRule, kB4},                     // 42
    {empty, kB4},                         // 43
    {safety, kBoth},                      // 44
    {empty, kB4},                         // 45
    {builtUpSafety, kBoth},               // 46
    {minorRule, kB4},                     // 47
    {empty, kB4},                         // 48
    {environment, kBoth},                 // 49
    {empty, kB4},                         // 50
    {builtUpEnvironment, kBoth},          // 51
    {majorRule, kBoth},                   // 52
    {empty, kB4},                         // 53
    {commonTemporary, kBoth},             // 54
    {minorRule, kBoth},                   // 55
    {empty, kB4},                         // 56
    {netConstruction, kBoth},             // 57
    {minorRule, kBoth},                   // 58
    {empty, kB4},                         // 59
    {siteManagement, kBoth},              // 60
    {minorRule, kBoth},                   // 61
    {empty, kB4},                         // 62
    {constructionCost, kBoth},            // 63
    {minorRule, kBoth},                   // 64
    {empty, kB4},                         // 65
    {generalAdministration, kBoth},       // 66
    {majorRule, kBoth},                   // 67
    {empty, kB4},                         // 68
    {constructionPrice, kBoth},           // 69
    {majorRule, kBoth},                   // 70
};
// clang-format on

constexpr int countRows(Layouts only) {
  int n = 0;
  // Counts exact matches, so kBoth gives the 42 rows of the A4 page and not the full 70.
  for (const ReportRow& row : kReportRows) n += row.layouts == only ? 1 : 0;
  return n;
}
// A row added or removed in the table stops the build until reportLines follows.
static_assert(std::size(kReportRows) == reportLines(PaperSize::B4Portrait),
              "B4 portrait prints every row");
static_assert(countRows(kBoth) == reportLines(PaperSize::A4Landscape),
              "A4 landscape prints the rows of both layouts");

}  // namespace

// The printer gets the line width first, then the margin, the rows and the form feed; the 70 or 42
// lines of reportLines cover only the rows.
void printReport(const Estimate& estimate, const ReportLayout& layout, Printer& printer) {
  printer.setLineWidth(kReportColumns);
  // A margin below zero prints no blank line and one above kMaxReportMarginLines prints just that
  // maximum, so an odd setting cannot push the rows further down the page.
  for (int i = std::clamp(layout.marginLines, 0, kMaxReportMarginLines); i > 0; --i) {
    printer.printLine("");
  }
  const bool a4Landscape = layout.paper == PaperSize::A4Landscape;
  for (const ReportRow& row : kReportRows) {
    // The 28 rows dropped on A4 are blank lines and single rules, so both papers show the same
    // figures. A B4-only row with an amount would break that.
    if (a4Landscape && row.layouts != Layouts::Both) continue;
    // Started afresh for each row, since send() leaves the pieces in and the next builder would
    // add to them.
    Pieces pieces;
    row.build(estimate, pieces);
    pieces.send(printer);
  }
  printer.printLine(kFormFeed);
}
