// The one working state of a run: the settings, the nine entered amounts and
// every computed item. Plain records; the defaults are the start-up state.
#pragma once

#include <string>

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
  double amount = 0;          // yen, truncated to thousands
  std::string formulaText;    // the formula literal printed in the report (UTF-8)
  bool limitApplied = false;  // shown as 限度額
};

// Every computed value, in the order of computation.
struct CostResults {
  double transportBase = 0;
  ItemResult transport;
  double transportRatePercent = 0;  // written only by the power formula
  double expenseBase = 0;
  ItemResult preparation;
  ItemResult technicalManagement;
  double targetAmount = 0;
  ItemResult siteFacilities;
  ItemResult workerTransport;
  ItemResult safety;
  ItemResult environment;
  double environmentRatePercent = 0;
  double netConstructionCost = 0;
  double commonTemporaryCost = 0;
  double siteManagementTarget = 0;
  ItemResult siteManagement;
  double constructionCost = 0;
  ItemResult generalAdministration;
  double constructionPrice = 0;
};

struct Estimate {
  EstimateSettings settings;
  CostInputs inputs;
  CostResults results;
};

// The state at start and at every restart: everything cleared, then the
// default categories 1, 1, 2, 2.
void resetEstimate(Estimate& estimate);

// Sets every limitApplied flag to false; run each time the input menu is drawn.
void clearLimitFlags(CostResults& results);
