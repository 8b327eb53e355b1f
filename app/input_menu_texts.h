// The texts of the input menu. Each is written as it stands on the screen;
// the widths are columns (Shift-JIS bytes).
#pragma once

#include <string_view>

#include "output/category_texts.h"

namespace input_menu_texts {

// 59 columns: title, issuer and version.
inline constexpr std::string_view kHeader =
    "    ミルタソン（厚生省）         　　       Ｖｅｒ　３．０ ";
// The project name follows.
inline constexpr std::string_view kProjectLabel = "    工事名：";

// The summary rows, one per category, indexed by the category value - 1:
// the report's category lines.
inline constexpr auto& kBaseSummaries = category_texts::kBaseSummaries;
inline constexpr auto& kTransportSummaries = category_texts::kTransportSummaries;
inline constexpr auto& kSafetySummaries = category_texts::kSafetySummaries;
inline constexpr auto& kEnvironmentSummaries = category_texts::kEnvironmentSummaries;

// The separator below the summary: four blanks and 31 single rules.
inline constexpr std::string_view kSeparatorIndent = "    ";
inline constexpr int kSeparatorRules = 31;

// The item rows, 30 columns each; the label of an amount is also its prompt.
inline constexpr std::string_view kCalculateLabel = "    １．計　　　　　　　算　　";
inline constexpr std::string_view kDirectCostLabel = "    ２．直  接  工  事  費    ";
inline constexpr std::string_view kSecondaryProductsLabel = "    ３．二  次  製  品  費    ";
inline constexpr std::string_view kBuiltUpTransportLabel = "    ４．積上げによる運搬費    ";
inline constexpr std::string_view kBuiltUpPreparationLabel = "    ５．積上げによる準備費    ";
inline constexpr std::string_view kBuiltUpTechnicalManagementLabel =
    "    ６．積み上げ技術管理費    ";
inline constexpr std::string_view kTemporaryWorksLabel = "    ７．仮      設      費    ";
inline constexpr std::string_view kServicesLabel = "    ８．役      務      費    ";
inline constexpr std::string_view kBuiltUpSafetyLabel = "    ９．積上げによる安全費　　";
inline constexpr std::string_view kBuiltUpEnvironmentLabel = "  １０．積上げによる環境対策費";
inline constexpr std::string_view kCalculateAgainLabel = "  １１．計              算    ";
// 39 columns; the word before "．" is five half-width katakana.
inline constexpr std::string_view kItemZeroRow = "    ０．終了    B または ｽﾍﾟｰｽ ．前画面";
// Begins with half-width katakana.
inline constexpr std::string_view kCommandPrompt = "    ﾌｧﾝｸｼｮﾝｷｰまたは、番号を入力してください。";

// The command words, also typed by the function keys 1 to 10.
inline constexpr std::string_view kCalculateWord = "計算";
inline constexpr std::string_view kDirectCostWord = "直工";
inline constexpr std::string_view kSecondaryProductsWord = "二次";
inline constexpr std::string_view kBuiltUpTransportWord = "積運";
inline constexpr std::string_view kBuiltUpPreparationWord = "積準";
inline constexpr std::string_view kBuiltUpTechnicalManagementWord = "積技";
inline constexpr std::string_view kTemporaryWorksWord = "積仮";
inline constexpr std::string_view kServicesWord = "積役";
inline constexpr std::string_view kBuiltUpSafetyWord = "積安";
inline constexpr std::string_view kBuiltUpEnvironmentWord = "積環";

// Blinks below the command when the direct cost is under 1,000; 33 columns.
inline constexpr std::string_view kDirectCostMessage = "  直接工事費を再入力　何かキーを ";

}  // namespace input_menu_texts
