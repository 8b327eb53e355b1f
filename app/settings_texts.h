// The texts of the settings screen, the title screen of every run. Each is
// written as it stands on the screen; the widths are columns (Shift-JIS
// bytes), and every row of an option is 45 columns.
#pragma once

#include <string_view>

namespace settings_texts {

// Row 2: a solid band of 78 columns in the title colour.
inline constexpr std::string_view kTitleBand =
    "                                                                              ";
// Row 3, 78 columns: title, issuer and version.
inline constexpr std::string_view kTitleRow =
    "           ミルタソン    （厚生省）                Ｖｅｒ．３．０             ";
// Row 4, 78 columns: 41 blanks, a neutral credit of 23 columns, two blanks, the date.
inline constexpr std::string_view kCreditRow =
    "                                            管路工事経費計算      平成８年５月";
// Row 5: what the program does with limits and truncation.
inline constexpr std::string_view kNoticeRow =
    "  このプログラムは、限度額を設定、率計算の千円未満切捨て      ";

// Row 6; the project name follows. Also the prompt of its entry.
inline constexpr std::string_view kProjectNameLabel = "  １．工事名称　　";

inline constexpr std::string_view kBaseHeading = "  ２．経費の対象額";
inline constexpr std::string_view kBaseOption1 = "    直接工事費＋仮設費（運搬費率のみ）- 1    ";
inline constexpr std::string_view kBaseOption2 = "    直接工事費       ------------------ 2    ";
inline constexpr std::string_view kBaseOption3 = "    直接工事費＋仮設費   -------------- 3    ";

// Begins with one full-width space.
inline constexpr std::string_view kTransportHeading = "　３．共通運搬費";
inline constexpr std::string_view kTransportOption1 =
    "    開削工事           ---------------- 1    ";
inline constexpr std::string_view kTransportOption2 =
    "    推進工事(郊外)     ---------------- 2    ";
inline constexpr std::string_view kTransportOption3 =
    "    推進工事(市街)     ---------------- 3    ";

inline constexpr std::string_view kSafetyHeading = "  ４．安全費";
// Each safety option takes two rows, highlighted together.
inline constexpr std::string_view kSafetyOptionA1 = "    Ａ　国道及び特に交通量の多い県道における ";
inline constexpr std::string_view kSafetyOptionA2 = "        管路工事（開削）   ------------ 1    ";
inline constexpr std::string_view kSafetyOptionB1 = "    Ｂ　交通量のあまり多くない県道及び市町村 ";
inline constexpr std::string_view kSafetyOptionB2 = "        道管路工事         ------------ 2    ";

inline constexpr std::string_view kEnvironmentHeading = "  ５．環境対策費";
inline constexpr std::string_view kEnvironmentOption1 =
    "    計上しない。       ---------------- 1    ";
// A blank, a full-width space, a blank.
inline constexpr std::string_view kEnvironmentOption2 =
    " 　 計上する。         ---------------- 2    ";
inline constexpr std::string_view kEnvironmentOption3 =
    "    計上する。（市街地）--------------- 3    ";

// Follows a category's last option row, before its value.
inline constexpr std::string_view kCategoryValueLabel = "区分の番号 ";
// The command prompt on row 24.
inline constexpr std::string_view kCommandPrompt =
    " 番号を入力してください。次画面は 10 or N、初期設定は C or B、終了 0 or Q ";

// The prompts of the category entries.
inline constexpr std::string_view kBasePrompt =
    "  ２．経費対象（直接工事費＋仮設費）？   区分の番号を入力";
inline constexpr std::string_view kTransportPrompt = "  ３．運搬費　　  区分の番号を入力 ";
inline constexpr std::string_view kSafetyPrompt = "  ４．安全費　　  区分の番号を入力 ";
inline constexpr std::string_view kEnvironmentPrompt = "  ５．環境対策費  区分の番号を入力 ";

// The command words, also typed by the function keys 1 to 5 and 10.
inline constexpr std::string_view kNameWord = "名称";
inline constexpr std::string_view kBaseWord = "対象";
inline constexpr std::string_view kTransportWord = "運搬";
inline constexpr std::string_view kSafetyWord = "安全";
inline constexpr std::string_view kEnvironmentWord = "環境";
inline constexpr std::string_view kNextScreenWord = "次面";
// Keys 6 to 9: no command, so the screen is drawn again.
inline constexpr std::string_view kUnusedKeyText = "－－";

}  // namespace settings_texts
