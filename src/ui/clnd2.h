// The calendar picker: one day of a month of the working year, by arrows, typed digits or a click.
#pragma once

#include <array>
#include <cstdint>

#include "ui/winmenu.h"

namespace tov::clnd2 {

extern std::int16_t CLND2_DAY;      // the selected day; the result
extern bool INSIDECALENDARFLAG;     // the picker is open
extern std::int16_t CALMONTH;       // the month shown
// [weekday 1..7][week 1..6]: the day in that cell, 0 for none.
extern std::array<std::array<std::int16_t, 7>, 8> CALMATR;
extern winmenu::WINTYPE CALWN;
extern const std::array<ShortString<2>, 9> DAYNAMES;  // [1..7] Monday..Sunday, [8] blanks

// The weekday (1 Monday .. 7 Sunday) of the first day of a month.
std::int32_t first_weekday(std::int16_t month, std::int16_t year);
// Fills CALMATR for CALMONTH of the working year.
void FILLCALMATR();
void SHOWCALMATR();
// Runs the picker on a month; starts on day 1 when first is set, else on the last day.
void SELECTCLND(std::int16_t month, bool first);

}  // namespace tov::clnd2
