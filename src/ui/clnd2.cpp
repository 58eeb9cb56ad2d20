/*
 * Runs a modal picker for one day of a month. SELECTCLND opens a window and loops: SHOWCALMATR
 * rebuilds the grid through FILLCALMATR and draws it, then one event either moves CLND2_DAY or
 * ends the loop. The day is left in CLND2_DAY and the closing key in EVENT; Escape does not put
 * the old day back, so a caller has to look at both.
 */
#include "ui/clnd2.h"

#include <charconv>

#include "base/cp866.h"
#include "frame/optflags.h"
#include "screen/pcrt.h"

namespace tov::clnd2 {

std::int16_t CLND2_DAY = 1;
bool INSIDECALENDARFLAG = false;
std::int16_t CALMONTH = 1;
std::array<std::array<std::int16_t, 7>, 8> CALMATR{};
winmenu::WINTYPE CALWN;
const std::array<ShortString<2>, 9> DAYNAMES = {
    "", "Пн"_866, "Вт"_866, "Сp"_866, "Чт"_866, "Пт"_866, "Сб"_866, "Вс"_866, "  "};

namespace {

using winmenu::EVENT;
using optflags::U;

void colours(int fg, int bg) {
  pcrt::TEXTCOLOR(static_cast<std::uint8_t>(U[fg] & 15));
  pcrt::TEXTBACKGROUND(static_cast<std::uint8_t>(U[bg] & 15));
}

// The day a clicked word names, or 0.
std::int32_t day_of_word(std::string_view w, std::int32_t n) {
  std::int32_t d = 0;
  auto r = std::from_chars(w.data(), w.data() + w.size(), d);
  // The whole word must be a number from 1 to n: "17" gives 17, while "17a" and an empty word give
  // 0.
  if (r.ec != std::errc() || r.ptr != w.data() + w.size() || d < 1 || d > n) return 0;
  return d;
}

}  // namespace

// Day number 1 of ABSDAY is a Thursday; the modulo is taken downwards, so that days before it
// (years before 1990) have their right weekday too.
std::int32_t first_weekday(std::int16_t month, std::int16_t year) {
  // Day 4 gives 7 % 7 = 0, a Sunday, which becomes 7 below; day -5 gives -2, lifted to 5, a
  // Friday.
  std::int32_t w = ((optflags::ABSDAY(1, month, year) + 3) % 7 + 7) % 7;
  return w == 0 ? 7 : w;
}

void FILLCALMATR() {
  std::int16_t year = optflags::G.YEAR;
  std::int32_t w = first_weekday(CALMONTH, year);
  std::int32_t n = optflags::MONTHLEN(CALMONTH, year);
  for (auto& row : CALMATR) row.fill(0);
  for (std::int32_t c = 1; c <= 6; ++c)
    for (std::int32_t r = 1; r <= 7; ++r) {
      // k counts the cells down each week's column. With w = 5 and 31 days, k = 5 holds day 1 and
      // k = 35 holds day 31; the longest case, w = 7, ends at 37, within the 42 cells.
      std::int32_t k = (c - 1) * 7 + r;
      if (w <= k && k < n + w) CALMATR[r][c - 1] = static_cast<std::int16_t>(k - w + 1);
    }
}

void SHOWCALMATR() {
  FILLCALMATR();
  for (std::int32_t r = 1; r <= 7; ++r) {
    bool sunday = r == 7;
    pcrt::POTOXY(1, r);
    colours(sunday ? 5 : 3, 4);
    pcrt::PRITE(DAYNAMES[r]);
    for (std::int32_t c = 1; c <= 6; ++c) {
      std::int16_t d = CALMATR[r][c - 1];
      pcrt::POTOXY(3 * c + 1, r);
      if (d == 0) {
        colours(3, 4);
        pcrt::PRITE("  ");
        continue;
      }
      if (d == CLND2_DAY) colours(sunday ? 9 : 7, 8);
      else colours(sunday ? 5 : 3, 4);
      pcrt::PRITEIN(d, 2);
    }
  }
  pcrt::PSHOWER();
}

void SELECTCLND(std::int16_t month, bool first) {
  INSIDECALENDARFLAG = true;
  std::int32_t typed = 0;
  CALMONTH = month;
  std::int32_t n = optflags::MONTHLEN(month, optflags::G.YEAR);
  winmenu::CREATEWIN(CALWN, 30, 9, 52, 17);
  winmenu::SETWINFRAME(CALWN, 4);
  winmenu::SETWINCOLOR(CALWN, U[3], U[4]);
  winmenu::SETWINHEAD(CALWN, month >= 1 && month <= 12 ? optflags::RUSMONTH[month].view() : "", U[37], U[38]);
  winmenu::OPENWIN(CALWN, false);
  // HELPCONTEXT := "" while the picker is open: arrives with the help viewer.
  CLND2_DAY = static_cast<std::int16_t>(first ? 1 : n);
  auto wrap = [&](std::int32_t d) { return d < 1 ? n : d > n ? 1 : d; };
  for (;;) {
    SHOWCALMATR();
    winmenu::WAITEVENT();
    std::uint8_t k = EVENT.key;
    if (EVENT.alt) break;
    if (k == 0) {
      const winmenu::WINTYPE& w = CALWN;
      bool inside = EVENT.x >= w.x1 && EVENT.x <= w.x2 && EVENT.y >= w.y1 && EVENT.y <= w.y2;
      std::int32_t d = inside ? day_of_word(EVENT.word, n) : 0;
      if (EVENT.word.view().starts_with("Enter-выбоp"_866)) {
        // closes as it is
      } else if (d > 0) {
        winmenu::CLEAREVENT();
        EVENT.key = 13;
        CLND2_DAY = static_cast<std::int16_t>(d);
      } else if (EVENT.y == 1) {
        EVENT.pending = true;
      } else {
        // Any other click, inside the window or outside it, closes the picker as Enter with the
        // day unchanged.
        winmenu::CLEAREVENT();
        EVENT.key = 13;
      }
      break;
    }
    if (k == 9 || k == 13 || k == 27 || k == 196) break;
    std::int32_t day = CLND2_DAY;
    if (k >= '0' && k <= '9') {
      std::int32_t digit = k - '0';
      // A first digit of 1 to 3 can take a second: 1 then 7 gives 17. Too large a result starts
      // afresh with the last digit, so 3 then 5 gives 5. A lone 0 leaves the day as it is.
      if (typed >= 1 && typed <= 3) {
        typed = typed * 10 + digit;
        if (typed > n) typed = digit;
      } else {
        typed = digit;
      }
      if (typed > 0) day = typed;
    } else if (k == 187) {
      // HELP("CALE"): arrives with the help viewer.
    } else if (k == 189) {
      winmenu::CALCVALUE = winmenu::CALC(0);
    } else if (k == 199) {
      day = 1;
    } else if (k == 207) {
      day = n;
    } else if (k == 200) {
      day = wrap(day - 1);
    } else if (k == 208) {
      day = wrap(day + 1);
    } else if (k == 203) {
      // A step of a week stays on the same weekday's row; past the start it goes to the last day
      // instead, so day 5 leads to n.
      day = day - 7 < 1 ? n : day - 7;
    } else if (k == 205) {
      day = day + 7 > n ? 1 : day + 7;
    }
    CLND2_DAY = static_cast<std::int16_t>(day);
    colours(31, 32);
  }
  // INSIDECALENDARFLAG stays set until the window is gone, since OUTW and the hover hints read it.
  winmenu::CLOSEWIN(CALWN);
  winmenu::KILLWIN(CALWN);
  // HELPCONTEXT := "MAIN": arrives with the help viewer.
  INSIDECALENDARFLAG = false;
}

}  // namespace tov::clnd2
