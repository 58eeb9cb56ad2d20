/*
 * Gives the local date, or the pinned one while its year is non-zero, converting tm's year and
 * month offsets.
 */
#include "base/clock.h"

#include <ctime>

namespace tov::clock {

namespace {
Date pinned{0, 0, 0, 0};
}

Date today() {
  if (pinned.year != 0) return pinned;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

void pin_today(Date d) { pinned = d; }
void unpin_today() { pinned = Date{0, 0, 0, 0}; }

}  // namespace tov::clock
