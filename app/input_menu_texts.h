// The texts of the input menu. Each is written as it stands on the screen;
// the widths are columns (Shift-JIS bytes).
#pragma once

#include <string_view>

namespace input_menu_texts {

// 59 columns: title, issuer and version.
inline constexpr std::string_view kHeader =
    "    ミルタソン（厚生省）         　　       Ｖｅｒ　３．０ ";
// The project name follows.
inline constexpr std::string_view kProjectLabel = "    工事名：";

// The summary rows, one per category, indexed by the category value - 1.
inline constexpr std::string_view kBaseSummaries[] = {
    "    経費対象額は直接工事費＋仮設費（運搬費率のみ）",
    "    経費対象額は直接工事費",
    "    経費対象額は直接工事費＋仮設費",
};
inline constexpr std::string_view kTransportSummaries[] = {
    "    共通運搬費の区分　開削工事",
    "    共通運搬費の区分　推進工事（郊外）A",
    "    共通運搬費の区分　推進工事（市街）B",
};
inline constexpr std::string_view kSafetySummaries[] = {
    "    安全費の区分　A",
    "    安全費の区分　B",
};
inline constexpr std::string_view kEnvironmentSummaries[] = {
    "    環境対策費計上しない。",
    "    環境対策費計上する。",
    "    環境対策費（市街地）計上する。",
};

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
