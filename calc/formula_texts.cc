/*
 * Collects the texts of the cost items into one list without empties or repeats. Each item's
 * append function adds its own, and the order of those calls fixes each text's place in the list.
 */
#include "calc/formula_texts.h"

#include <algorithm>
#include <vector>

#include "calc/environment.h"
#include "calc/general_administration.h"
#include "calc/preparation.h"
#include "calc/safety.h"
#include "calc/site_facilities.h"
#include "calc/site_management.h"
#include "calc/technical_management.h"
#include "calc/transport.h"
#include "calc/worker_transport.h"

namespace {

std::vector<std::string_view> gatherFormulaTexts() {
  std::vector<std::string_view> all;
  for (const auto append :
       {appendTransportFormulaTexts, appendPreparationFormulaTexts,
        appendTechnicalManagementFormulaTexts, appendSiteFacilitiesFormulaTexts,
        appendWorkerTransportFormulaTexts, appendSafetyFormulaTexts, appendEnvironmentFormulaTexts,
        appendSiteManagementFormulaTexts, appendGeneralAdministrationFormulaTexts}) {
    append(all);
  }
  // Tables share some texts (the same rate in two tables): each once, where
  // it first comes.
  std::vector<std::string_view> texts;
  for (const std::string_view text : all) {
    // Views compare by content, so " * 0.0118", used by two rows of one safety table, is kept
    // once, while " * 0.0021" and " *0.0021" stay separate.
    if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end()) {
      texts.push_back(text);
    }
  }
  return texts;
}

}  // namespace

std::span<const std::string_view> formulaTexts() {
  // The returned span points into this static vector, so it must not change after it is built.
  static const std::vector<std::string_view> texts = gatherFormulaTexts();
  return texts;
}
