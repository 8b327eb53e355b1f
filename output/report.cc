#include "output/report.h"

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "calc/category.h"
#include "output/formats.h"
#include "output/report_texts.h"
#include "platform/sjis.h"
#include "platform/utf8.h"

namespace texts = report_texts;

namespace {

constexpr int kReportLineWidth = 100;
constexpr int kRuleRepeats = 45;
constexpr std::string_view kFormFeed = "\x0C";
constexpr int kColourNotice = 20;  // blinking
constexpr int kColourAfter = 3;
constexpr float kA4Landscape = 2;

// The environmental cost stops growing at this direct cost.
constexpr double kEnvironmentCapDirectCost = 350'000'000;
// Above this transport base the power formula gives the rate in percent.
constexpr double kTransportPowerBase = 10'000'000;
// Above this expense base the technical management cost is a fixed sum.
constexpr double kTechnicalManagementLimitBase = 100'000'000;

// What one line of the report shows.
enum class Line {
  MajorRule,
  MinorRule,
  Empty,
  ProjectName,
  BaseCategory,
  TransportCategory,
  SafetyCategory,
  EnvironmentCategory,
  SiteManagementCategory,
  DirectCost,
  Transport,
  BuiltUpTransport,
  Preparation,
  BuiltUpPreparation,
  TechnicalManagement,
  BuiltUpTechnicalManagement,
  TemporaryWorks,
  Services,
  SiteFacilities,
  WorkerTransport,
  Safety,
  BuiltUpSafety,
  Environment,
  BuiltUpEnvironment,
  CommonTemporary,
  NetConstruction,
  SiteManagement,
  ConstructionCost,
  GeneralAdministration,
  ConstructionPrice,
};

// B4 portrait prints every row; A4 landscape only the rows in both.
enum class Layouts { Both, B4Only };

struct ReportRow {
  Line line;
  Layouts layouts;
};

constexpr Layouts kBoth = Layouts::Both;
constexpr Layouts kB4 = Layouts::B4Only;

// The report, line by line, in its fixed order.
constexpr ReportRow kReportRows[] = {
    {Line::MajorRule, kBoth},                   // 1
    {Line::ProjectName, kBoth},                 // 2
    {Line::Empty, kBoth},                       // 3
    {Line::BaseCategory, kBoth},                // 4
    {Line::Empty, kBoth},                       // 5
    {Line::TransportCategory, kBoth},           // 6
    {Line::Empty, kBoth},                       // 7
    {Line::SafetyCategory, kBoth},              // 8
    {Line::Empty, kBoth},                       // 9
    {Line::EnvironmentCategory, kBoth},         // 10
    {Line::Empty, kBoth},                       // 11
    {Line::SiteManagementCategory, kBoth},      // 12
    {Line::MajorRule, kBoth},                   // 13
    {Line::Empty, kB4},                         // 14
    {Line::DirectCost, kBoth},                  // 15
    {Line::MajorRule, kBoth},                   // 16
    {Line::Empty, kB4},                         // 17
    {Line::Transport, kBoth},                   // 18
    {Line::Empty, kB4},                         // 19
    {Line::BuiltUpTransport, kBoth},            // 20
    {Line::MinorRule, kB4},                     // 21
    {Line::Empty, kB4},                         // 22
    {Line::Preparation, kBoth},                 // 23
    {Line::Empty, kB4},                         // 24
    {Line::BuiltUpPreparation, kBoth},          // 25
    {Line::MinorRule, kB4},                     // 26
    {Line::Empty, kB4},                         // 27
    {Line::TechnicalManagement, kBoth},         // 28
    {Line::Empty, kB4},                         // 29
    {Line::BuiltUpTechnicalManagement, kBoth},  // 30
    {Line::MinorRule, kB4},                     // 31
    {Line::Empty, kB4},                         // 32
    {Line::TemporaryWorks, kBoth},              // 33
    {Line::Empty, kB4},                         // 34
    {Line::Services, kBoth},                    // 35
    {Line::MinorRule, kB4},                     // 36
    {Line::Empty, kB4},                         // 37
    {Line::SiteFacilities, kBoth},              // 38
    {Line::MinorRule, kB4},                     // 39
    {Line::Empty, kB4},                         // 40
    {Line::WorkerTransport, kBoth},             // 41
    {Line::MinorRule, kB4},                     // 42
    {Line::Empty, kB4},                         // 43
    {Line::Safety, kBoth},                      // 44
    {Line::Empty, kB4},                         // 45
    {Line::BuiltUpSafety, kBoth},               // 46
    {Line::MinorRule, kB4},                     // 47
    {Line::Empty, kB4},                         // 48
    {Line::Environment, kBoth},                 // 49
    {Line::Empty, kB4},                         // 50
    {Line::BuiltUpEnvironment, kBoth},          // 51
    {Line::MajorRule, kBoth},                   // 52
    {Line::Empty, kB4},                         // 53
    {Line::CommonTemporary, kBoth},             // 54
    {Line::MinorRule, kBoth},                   // 55
    {Line::Empty, kB4},                         // 56
    {Line::NetConstruction, kBoth},             // 57
    {Line::MinorRule, kBoth},                   // 58
    {Line::Empty, kB4},                         // 59
    {Line::SiteManagement, kBoth},              // 60
    {Line::MinorRule, kBoth},                   // 61
    {Line::Empty, kB4},                         // 62
    {Line::ConstructionCost, kBoth},            // 63
    {Line::MinorRule, kBoth},                   // 64
    {Line::Empty, kB4},                         // 65
    {Line::GeneralAdministration, kBoth},       // 66
    {Line::MajorRule, kBoth},                   // 67
    {Line::Empty, kB4},                         // 68
    {Line::ConstructionPrice, kBoth},           // 69
    {Line::MajorRule, kBoth},                   // 70
};

constexpr int countRows(Layouts only) {
  int n = 0;
  for (const ReportRow& row : kReportRows) n += row.layouts == only ? 1 : 0;
  return n;
}
static_assert(std::size(kReportRows) == 70, "B4 portrait prints 70 lines");
static_assert(countRows(kBoth) == 42, "A4 landscape prints 42 lines");

// Shift-JIS bytes of UTF-8 text. Typed text is always encodable; should a
// character ever not be, the rest is still printed without it.
std::string sjis(std::string_view utf8) {
  if (auto bytes = encodeSjis(utf8)) return *bytes;
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    if (nextCodePoint(utf8, pos) == kInvalidCodePoint) continue;
    if (auto bytes = encodeSjis(utf8.substr(start, pos - start))) out += *bytes;
  }
  return out;
}

std::string rule(std::string_view code) {
  std::string out;
  for (int i = 0; i < kRuleRepeats; ++i) out += code;
  return out;
}

// The pieces of one line, UTF-8 except the raw rule bytes.
class Pieces {
 public:
  Pieces& text(std::string_view utf8) {
    pieces_.push_back(sjis(utf8));
    return *this;
  }
  Pieces& raw(std::string bytes) {
    pieces_.push_back(std::move(bytes));
    return *this;
  }
  Pieces& amount(double value) { return text(formatAmount(value)); }
  Pieces& target(double value) { return text(formatTargetAmount(value)); }
  // The limit mark, or the base the item was charged on, then its formula.
  Pieces& tail(const ItemResult& item, double base) {
    if (item.limitApplied) {
      text(texts::kLimitMark);
    } else {
      amount(base);
    }
    return text(item.formulaText);
  }

  // One after the other, the last with the line end.
  void send(Printer& printer) const {
    if (pieces_.empty()) {
      printer.printLine("");
      return;
    }
    for (std::size_t i = 0; i + 1 < pieces_.size(); ++i) printer.printText(pieces_[i]);
    printer.printLine(pieces_.back());
  }

 private:
  std::vector<std::string> pieces_;
};

// The text of a category: the first for 1, the second for 2 and so on,
// read as the calculation reads the category.
std::string_view byCategory(float category, std::initializer_list<std::string_view> choices) {
  const int number = categoryNumber(category, static_cast<int>(choices.size()));
  return *(choices.begin() + (number - 1));
}

std::string_view environmentCap(const Estimate& estimate) {
  if (estimate.inputs.directCost < kEnvironmentCapDirectCost) return "";
  return byCategory(estimate.settings.environmentCategory,
                    {"", texts::kEnvironmentCap, texts::kUrbanEnvironmentCap});
}

Pieces linePieces(const Estimate& estimate, Line line) {
  const EstimateSettings& settings = estimate.settings;
  const CostInputs& in = estimate.inputs;
  const CostResults& out = estimate.results;
  Pieces p;
  switch (line) {
    case Line::MajorRule:
      return p.raw(rule(kNecDoubleRuleCode));
    case Line::MinorRule:
      return p.raw(rule(kNecSingleRuleCode));
    case Line::Empty:
      return p;
    case Line::ProjectName:
      return p.text(texts::kProjectName).text(settings.projectName);
    case Line::BaseCategory:
      return p.text(byCategory(settings.baseCategory, {texts::kBaseCategory1, texts::kBaseCategory2,
                                                       texts::kBaseCategory3}));
    case Line::TransportCategory:
      return p.text(byCategory(
          settings.transportCategory,
          {texts::kTransportCategory1, texts::kTransportCategory2, texts::kTransportCategory3}));
    case Line::SafetyCategory:
      return p.text(
          byCategory(settings.safetyCategory, {texts::kSafetyCategory1, texts::kSafetyCategory2}));
    case Line::EnvironmentCategory:
      return p.text(byCategory(settings.environmentCategory,
                               {texts::kEnvironmentCategory1, texts::kEnvironmentCategory2,
                                texts::kEnvironmentCategory3}));
    case Line::SiteManagementCategory:
      return p.text(byCategory(settings.transportCategory,
                               {texts::kOpenCutSiteManagement, texts::kTunnelSiteManagement,
                                texts::kTunnelSiteManagement}));
    case Line::DirectCost:
      return p.text(texts::kDirectCost)
          .amount(in.directCost)
          .text(texts::kSecondaryProducts)
          .amount(in.secondaryProductsCost);
    case Line::Transport:
      p.text(texts::kTransport)
          .amount(out.transport.amount)
          .amount(out.transportBase)
          .text(out.transport.formulaText);
      if (out.transportBase > kTransportPowerBase) {
        p.text(formatPercent2(out.transportRatePercent)).text(texts::kPercent);
      }
      return p;
    case Line::BuiltUpTransport:
      return p.text(texts::kBuiltUpTransport).amount(in.builtUpTransport);
    case Line::Preparation:
      return p.text(texts::kPreparation)
          .amount(out.preparation.amount)
          .text(out.preparation.formulaText);
    case Line::BuiltUpPreparation:
      return p.text(texts::kBuiltUpPreparation).amount(in.builtUpPreparation);
    case Line::TechnicalManagement:
      p.text(texts::kTechnicalManagement).amount(out.technicalManagement.amount);
      // Above the limit base the text is the fixed sum and stands alone.
      if (out.expenseBase <= kTechnicalManagementLimitBase) p.amount(out.expenseBase);
      return p.text(out.technicalManagement.formulaText);
    case Line::BuiltUpTechnicalManagement:
      return p.text(texts::kBuiltUpTechnicalManagement).amount(in.builtUpTechnicalManagement);
    case Line::TemporaryWorks:
      return p.text(texts::kTemporaryWorks).amount(in.temporaryWorksCost);
    case Line::Services:
      return p.text(texts::kServices).amount(in.servicesCost);
    case Line::SiteFacilities:
      return p.text(texts::kSiteFacilities)
          .amount(out.siteFacilities.amount)
          .target(out.targetAmount)
          .tail(out.siteFacilities, out.targetAmount);
    case Line::WorkerTransport:
      return p.text(texts::kWorkerTransport)
          .amount(out.workerTransport.amount)
          .tail(out.workerTransport, out.targetAmount);
    case Line::Safety:
      return p.text(texts::kSafety)
          .text(byCategory(settings.safetyCategory, {texts::kSafetyA, texts::kSafetyB}))
          .amount(out.safety.amount)
          .tail(out.safety, out.targetAmount);
    case Line::BuiltUpSafety:
      return p.text(texts::kBuiltUpSafety).amount(in.builtUpSafety);
    case Line::Environment:
      p.text(texts::kEnvironment).amount(out.environment.amount);
      if (const std::string_view cap = environmentCap(estimate); !cap.empty()) return p.text(cap);
      return p.amount(in.directCost)
          .text(out.environment.formulaText)
          .text(formatPercent3(out.environmentRatePercent))
          .text(texts::kPercent);
    case Line::BuiltUpEnvironment:
      return p.text(texts::kBuiltUpEnvironment).amount(in.builtUpEnvironment);
    case Line::CommonTemporary:
      return p.text(texts::kCommonTemporary).amount(out.commonTemporaryCost);
    case Line::NetConstruction:
      return p.text(texts::kNetConstruction).amount(out.netConstructionCost);
    case Line::SiteManagement:
      return p.text(texts::kSiteManagement)
          .amount(out.siteManagement.amount)
          .target(out.siteManagementTarget)
          .tail(out.siteManagement, out.siteManagementTarget);
    case Line::ConstructionCost:
      return p.text(texts::kConstructionCost).amount(out.constructionCost);
    case Line::GeneralAdministration:
      return p.text(texts::kGeneralAdministration)
          .amount(out.generalAdministration.amount)
          .tail(out.generalAdministration, out.constructionCost);
    case Line::ConstructionPrice:
      return p.text(texts::kConstructionPrice).amount(out.constructionPrice);
  }
  return p;
}

// Empty lines before the report: the margin rounded to the nearest whole
// number, a half going to the even one, less one. The print dialogue lets
// only 1 to 5 through; anything else is held to that range.
int marginLines(float topMargin) {
  const double x = topMargin;
  if (!(x >= 1)) return 0;
  if (x >= 5) return 4;
  const double below = std::floor(x);
  const double fraction = x - below;
  double m = below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2) != 0)) m += 1;
  return static_cast<int>(m) - 1;
}

}  // namespace

PaperSize reportPaper(const PrintOptions& options) {
  return options.paperLayout == kA4Landscape ? PaperSize::A4Landscape : PaperSize::B4Portrait;
}

void printReport(const Estimate& estimate, const PrintOptions& options, Console& console,
                 Printer& printer) {
  console.clearScreen();
  for (int i = 0; i < 4; ++i) console.writeLine("");
  console.setColor(kColourNotice);
  console.writeLine(texts::kNotice);
  console.setColor(kColourAfter);

  printer.setLineWidth(kReportLineWidth);
  for (int i = marginLines(options.topMargin); i > 0; --i) printer.printLine("");

  const bool a4Landscape = reportPaper(options) == PaperSize::A4Landscape;
  for (const ReportRow& row : kReportRows) {
    if (a4Landscape && row.layouts != Layouts::Both) continue;
    linePieces(estimate, row.line).send(printer);
  }
  printer.printLine(kFormFeed);
}
