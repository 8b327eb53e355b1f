/*
 * Turns a header date into text and back. parseDateText strips blanks, then chooses by the first
 * character: an ASCII digit leads to parseGregorian and a calendar check here, anything else to
 * parseJapaneseDate, which is handed the reason to fill. *date is written only after success, so a
 * refusal leaves the caller's date as it was.
 */
#include "estimate_file/date_text.h"

#include <charconv>
#include <cstdio>

#include "platform/text/japanese_date.h"

namespace {

constexpr std::string_view kUnreadable =
    "日付として読めません（2026-04-01 か 令和8年4月1日 の形で書きます）";

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Digits up to the separator (or the end); false for none or too many.
bool takeNumber(std::string_view& text, std::size_t most, int* value) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || digits > most) return false;
  // The result needs no check: at least one digit is there, and the callers' limit of four or two
  // digits keeps the value within an int.
  std::from_chars(text.data(), text.data() + digits, *value);
  text.remove_prefix(digits);
  return true;
}

// YYYY-MM-DD or YYYY/M/D: four digits of the year, one or two of the
// month and the day, the same separator twice.
bool parseGregorian(std::string_view text, int* year, int* month, int* day) {
  if (text.size() < 5 || (text[4] != '-' && text[4] != '/')) return false;
  const char separator = text[4];
  if (!takeNumber(text, 4, year) || text.empty() || text.front() != separator) return false;
  text.remove_prefix(1);
  if (!takeNumber(text, 2, month) || text.empty() || text.front() != separator) return false;
  text.remove_prefix(1);
  // Nothing may follow the day: 2026-04-01x leaves "x" and is refused.
  return takeNumber(text, 2, day) && text.empty();
}

}  // namespace

std::string formatDateText(const CalendarDate& date) {
  if (!date.given()) return {};
  char text[16];
  // The remainders bound the widths: even with minus signs the text is 13 characters, within the
  // 16 bytes.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month % 100,
                date.day % 100);
  return text;
}

bool parseDateText(std::string_view text, CalendarDate* date, std::string* reason) {
  text = trimmed(text);
  int year = 0;
  int month = 0;
  int day = 0;
  // Empty text counts as not ASCII, so parseJapaneseDate decides on it.
  const bool ascii = !text.empty() && text.front() >= '0' && text.front() <= '9';
  if (ascii) {
    if (!parseGregorian(text, &year, &month, &day)) {
      *reason = kUnreadable;
      return false;
    }
    if (!isCalendarDate(year, month, day)) {
      *reason = "暦にない日付です";
      return false;
    }
  } else if (!parseJapaneseDate(text, &year, &month, &day, reason)) {
    return false;
  }
  *date = {year, month, day};
  return true;
}
