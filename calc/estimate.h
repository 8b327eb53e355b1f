// The one working state of a run: the settings, the nine entered amounts and
// every computed item. Plain records; the defaults are the start-up state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calc/estimate_header.h"

// The choices of the settings screen. The categories are single precision,
// as they are entered; the screens only let whole values through.
struct EstimateSettings {
  std::string projectName;      // 工事名称, UTF-8 as typed
  float baseCategory = 1;       // 経費対象区分: 1, 2 or 3
  float transportCategory = 1;  // 共通運搬費区分: 1 開削, 2 推進(郊外), 3 推進(市街)
  float safetyCategory = 2;     // 安全費区分: 1 = A, 2 = B
  float environmentCategory = 2;  // 環境対策費区分: 1 not counted, 2 counted, 3 urban
};

// The nine amounts of the input menu, in yen.
struct CostInputs {
  double directCost = 0;                  // 直接工事費
  double secondaryProductsCost = 0;       // 二次製品費
  double builtUpTransport = 0;            // 積上げによる運搬費
  double builtUpPreparation = 0;          // 積上げによる準備費
  double builtUpTechnicalManagement = 0;  // 積み上げ技術管理費
  double temporaryWorksCost = 0;          // 仮設費
  double servicesCost = 0;                // 役務費
  double builtUpSafety = 0;               // 積上げによる安全費
  double builtUpEnvironment = 0;          // 積上げによる環境対策費
};

// One computed item.
struct ItemResult {
  double amount = 0;  // yen, truncated to thousands
  // The formula printed in the report (UTF-8): a view of a constant literal
  // of the item's table, so a result owns no text; empty (never a null view,
  // as consoles hand texts to C stdio) when there is none.
  std::string_view formulaText = "";
  bool limitApplied = false;  // shown as 限度額
};

// The categories as the calculation read them (categoryNumber): whole
// numbers from 1, whatever the settings' floats hold; 0 until calculated.
struct CategoryNumbers {
  int base = 0;         // 1 to 3, the expense base rule
  int transport = 0;    // 1 開削 (open-cut site management table), 2 and 3 推進
  int safety = 0;       // 1 = table A, 2 = table B
  int environment = 0;  // 1 not counted, 2 counted, 3 urban
};

// Every computed value, in the order of computation, and what the
// calculation chose on the way; the screens and the report only show them.
struct CostResults {
  CategoryNumbers categories;
  double transportBase = 0;
  ItemResult transport;
  bool transportAtFlatRate = false;  // else the power formula, up to 10,000,000 yen
  double transportRatePercent = 0;   // written only by the power formula
  double expenseBase = 0;
  ItemResult preparation;
  ItemResult technicalManagement;
  bool technicalManagementAtLimit = false;  // the fixed sum, charged on no base
  double targetAmount = 0;
  ItemResult siteFacilities;
  ItemResult workerTransport;
  ItemResult safety;
  ItemResult environment;
  bool environmentCapped = false;  // the cap replaced the formula
  double environmentRatePercent = 0;
  double netConstructionCost = 0;
  double commonTemporaryCost = 0;
  double siteManagementTarget = 0;
  ItemResult siteManagement;
  double constructionCost = 0;
  ItemResult generalAdministration;
  double constructionPrice = 0;
  bool consumptionTaxCharged = false;  // a rate was given: the two below hold
  double consumptionTax = 0;           // 消費税相当額
  double contractPrice = 0;            // 請負工事費
};

struct Estimate {
  EstimateSettings settings;
  EstimateHeader header;
  CostInputs inputs;
  // 消費税率 in percent (10 for 10 %); none: no consumption tax is charged.
  // Set only from an estimate file or CSV: the screens never ask it.
  std::optional<double> consumptionTaxRate;
  CostResults results;
};

// The state at start and at every restart: everything cleared, then the
// default categories 1, 1, 2, 2.
void resetEstimate(Estimate& estimate);
