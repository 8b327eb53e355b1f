// Dates as Japanese offices write them, in the era of the day: 令和8年12月21日,
// 元年 for an era's first year. The eras come from glibc's ja_JP locale data
// (its era table: where each era begins and ends, and the 元年 form), so no
// table of eras is kept here; the locale must be installed (ja_JP.UTF-8,
// made by scripts/install-deps.sh).
#pragma once

#include <string>
#include <string_view>

// Whether year-month-day is a day of the Gregorian calendar (years 1 to 9999).
bool isCalendarDate(int year, int month, int day);

// Whether the ja_JP locale, and with it the era data, is there.
bool japaneseErasAvailable();

// The day in its era, "令和8年12月21日" (ASCII digits, no zeros in front).
// Without the ja_JP locale: the Gregorian "2026年12月21日".
std::string formatJapaneseDate(int year, int month, int day);

// Reads an era date, "令和8年4月1日" or "平成元年1月8日" (digits ASCII or
// full-width, blanks allowed between the parts), into the Gregorian day.
// false with the reason (Japanese) when the text is no such date, the day
// is not in the calendar, or the era named had not begun or had ended on it
// (令和元年4月1日 was 平成31年4月1日).
bool parseJapaneseDate(std::string_view text, int* year, int* month, int* day, std::string* reason);
