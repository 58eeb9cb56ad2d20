// Today's date from the system clock, which tests may pin to a fixed day.
#pragma once

namespace tov::clock {

struct Date {
  int year;
  int month;    // 1..12
  int day;      // 1..31
  int weekday;  // 0 Sunday .. 6 Saturday
};

Date today();
// Pins today() to a date (tests); a year of 0 returns to the system clock.
void pin_today(Date d);
void unpin_today();

}  // namespace tov::clock
