// What an office writes on the cover of an estimate: its number, client,
// place, period, date, author and which design it is. None of it enters
// the calculation; an empty text, a date of year 0 and an absent revision
// are not given.
#pragma once

#include <optional>
#include <string>

// A day of the Gregorian calendar; year 0 means no date.
struct CalendarDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to the month's last

  bool given() const { return year != 0; }
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

struct EstimateHeader {
  std::string projectNumber;    // 工事番号
  std::string client;           // 発注者
  std::string location;         // 工事場所
  CalendarDate periodStart;     // 工期の始め
  CalendarDate periodEnd;       // 工期の終わり
  CalendarDate preparedOn;      // 作成日; none: the day of printing
  std::string preparedBy;       // 作成者
  std::optional<int> revision;  // 設計区分: 0 当初, n 第n回変更
};
