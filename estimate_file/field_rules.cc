/*
 * Turns the fault that textFault finds in a name into its Japanese reason, or an empty text for
 * none.
 */
#include "estimate_file/field_rules.h"

#include "platform/terminal/line_input.h"

// The TooLong reason spells out 255, so a changed width must stop the build.
static_assert(kMaxLineWidth == 255);

std::string_view nameRefusal(std::string_view name, int* columns) {
  switch (textFault(name, kMaxLineWidth, columns)) {
    case TextFault::None:
      return "";
    case TextFault::ControlCharacter:
      return "制御文字を含んでいます";
    case TextFault::NotEncodable:
      return "Shift-JIS で表せない文字を含んでいます";
    case TextFault::TooLong:
      return "Shift-JIS で 255 バイトを超えています";
  }
  return "";
}
