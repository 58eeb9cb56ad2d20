/*
 * Keeps the program options, the saved working position G, the colour table U and the calendar
 * arithmetic. INIT_OPTFLAGS_UNIT reads tov.opt into the option variables through LOADOPTIONF and
 * then fills U from the chosen scheme; SAVEOPTIONF writes the same lines back in the same order.
 * LOADG and SAVEG do likewise for the binary record tov.fl2, with INITG supplying the values when
 * that record is missing or refused. Both files are found through WORKDIRNAME, so it must be set
 * before either is loaded. The day numbering of ABSDAY and ANTIABSDAY uses the same leap rule as
 * MONTHLEN.
 */
#include "frame/optflags.h"

#include <unistd.h>

#include <charconv>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/codec.h"
#include "base/cp866.h"
#include "base/fileio.h"
#include "print/rupunit.h"
#include "rules/rulesu.h"
#include "screen/pcrt.h"
#include "ui/intmouse.h"
#include "ui/winmenu.h"

namespace tov::optflags {

std::int32_t SCREENCOLOR = 4;
bool STATICPROVMODE = true;
bool RULESPROTECTIONMODE = false;
bool CURRENTOPERATIONMODE = false;
bool EVERYCHECKMODE = false;
bool FASTFACTSMODE = true;
bool AUTOSAVINGMODE = true;
bool COMMANUMBERSMODE = true;
bool FULLACCURACYMODE = false;
bool FULLANALYSEMODE = false;
bool FULLGROUPMODE = false;
std::int32_t WNLANGUAGE = 1;
bool SAVINGPERVDOCMODE = false;
bool QWERTMODE = false;
bool JCUKMODE = true;
std::int32_t BALLOONHELPMODE = 3;
MonthFlags STOREFACTSFLAGS{};
bool PSEUDOCOMPRESS = true;
bool SYNTAXCOLORMODE = true;
ShortString<12> USERNAMESTR = "NOSTAMP";
ShortString<12> PREVUSERNAME;
bool INVERTFLAG = false;

ShortString<255> WORKDIRNAME;
bool PROFILINGMODE = false;
GTYPE G{};
// The last regime other than 0. The menu sets regime 0 whenever it is on top, so SAVEG stores this
// value instead of G.PROGREGIM and the next run can reopen the screen.
std::int16_t OLD_PROG_REGIM = 0;
bool LOADINGGFAILURE = false;
std::int16_t MONTH_ = 1;
std::int16_t TRUEMONTH_ = 1;
std::int16_t DAY_ = 1;
std::int16_t DAYOFWEEK_ = 0;
ShortString<30> DATE1;
ShortString<30> DATE2;
MonthFlags BALANCEFLAGS_{};
bool NOBALANCE = true;
bool FIRSTDAYSTORED = false;
bool FREE_AT_FLAG = false;
std::int16_t NOT_FULL_MONTH = 0;
std::array<std::uint16_t, 48> U{};

// The month tables are indexed by month number from 1, with an empty entry 0. They differ in
// grammar: a capitalised nominative, a lower-case nominative, the prepositional and the genitive.
const MonthNames RUSMONTH = {"", "Янваpь"_866, "Февpаль"_866, "Маpт"_866, "Апpель"_866, "Mай"_866, "Июнь"_866, "Июль"_866, "Aвгуст"_866, "Сентябpь"_866, "Октябpь"_866, "Ноябpь"_866, "Декабpь"_866};
const MonthNames RUSMONTHI = {"", "янваpь"_866, "февpаль"_866, "маpт"_866, "апpель"_866, "май"_866, "июнь"_866, "июль"_866, "август"_866, "сентябpь"_866, "октябpь"_866, "ноябpь"_866, "декабpь"_866};
const MonthNames RUSMONTHR = {"", "янваpе"_866, "февpале"_866, "маpте"_866, "апpеле"_866, "мае"_866, "июне"_866, "июле"_866, "августе"_866, "сентябpе"_866, "октябpе"_866, "ноябpе"_866, "декабpе"_866};
const MonthNames RUSMONTHF = {"", "янваpя"_866, "февpаля"_866, "маpта"_866, "апpеля"_866, "мая"_866, "июня"_866, "июля"_866, "августа"_866, "сентябpя"_866, "октябpя"_866, "ноябpя"_866, "декабpя"_866};

namespace {
// Entry 0 is a filler so that SCREENCOLOR, 1 to 4, indexes the table directly. Positions inside a
// row are the indices that windows use with U, so a row cannot be reordered without changing those
// callers.
const std::array<std::array<std::uint16_t, 48>, 5> SCHEMES = {{
    {},
    {0, 7, 0, 7, 0, 6, 0, 0, 7, 0, 7, 7, 0, 6, 0, 0, 7, 7, 0, 0, 7, 0, 7, 6, 6, 8, 7, 6, 0, 6, 0, 0, 7, 0, 7, 0, 7, 6, 0, 6, 7, 6, 6, 0, 0, 7, 0, 7},
    {0, 7, 7, 0, 7, 6, 7, 6, 0, 6, 0, 0, 7, 0, 7, 7, 0, 7, 0, 6, 0, 0, 7, 6, 6, 8, 0, 6, 7, 6, 7, 6, 0, 6, 0, 0, 7, 6, 0, 6, 7, 6, 6, 0, 0, 7, 0, 7},
    {2, 0, 1, 0, 7, 4, 7, 0, 2, 4, 2, 7, 1, 2, 5, 1, 7, 0, 7, 0, 3, 0, 2, 3, 6, 8, 7, 5, 1, 6, 1, 1, 2, 7, 4, 0, 7, 0, 3, 4, 7, 1, 0, 2, 7, 1, 2, 1},
    {0, 0, 7, 0, 6, 4, 6, 6, 0, 6, 0, 1, 7, 0, 3, 0, 6, 1, 7, 6, 1, 0, 6, 5, 4, 8, 0, 6, 7, 4, 7, 4, 6, 6, 4, 0, 7, 6, 1, 6, 7, 1, 6, 0, 0, 3, 6, 3},
}};
}  // namespace

const std::array<ShortString<20>, 5> SCREENCOLORNAMES = {
    "", "монохpом 1"_866, "монохpом 2"_866, "цветная 1"_866, "цветная 2"_866};
const std::array<ShortString<15>, 4> BALLOONHELPSTRING = {"", "нет"_866, "в пpавилах"_866, "везде"_866};

namespace {

constexpr int PLACE_FL2_CREATE = 163;
constexpr int PLACE_FL2_WRITE = 164;
constexpr int PLACE_FL2_CLOSE = 165;

// The colour screen of an X11 window is never monochrome; the test is kept where the options
// reading makes it, so that a monochrome screen would limit the schemes to 1 and 2.
constexpr bool MONOCHROME_SCREEN = false;

// Accepts a number only when it takes up the whole string: "4" and "+4" pass, while "", "4 " and
// "4x" fail, as does a value too large for long. The range is left to the caller, and v must not
// be used after false.
bool parse_int(std::string_view s, long& v) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e;
}

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Lines of tov.opt as the reading sees them: a missing line reads as empty, each line at most
// `limit` characters.
struct OptionLines {
  std::vector<std::string> lines;
  std::string at(std::size_t n, std::size_t limit = 20) const {  // n from 1
    if (n > lines.size()) return {};
    return lines[n - 1].substr(0, limit);
  }
  // True when the file has no line after line n. LOADOPTIONF then stops, and the options further
  // down keep the values they already had.
  bool ends_after(std::size_t n) const { return lines.size() <= n; }
};

bool one_rule(const std::string& s) { return s == "1"; }

void fill_scheme(int n) { U = SCHEMES[n]; }

}  // namespace

// Joins the two parts without a separator, so WORKDIRNAME has to end with its own slash.
std::string workfile(std::string_view name) {
  std::string p = WORKDIRNAME.str();
  p.append(name);
  return p;
}

bool workdir_writable() { return ::access(WORKDIRNAME.str().c_str(), W_OK) == 0; }

// The field order and widths are the layout of tov.fl2. decode_g reads them in the same order, so
// a change here must be made there too.
std::string encode_g(const GTYPE& g) {
  std::string out;
  codec::Writer w(out);
  w.i16(g.PROGREGIM).i32(g.CURDOC).i16(g.CURMONTH).i16(g.FIRSTMONTH).i16(g.LASTMONTH);
  w.i16(g.RULESLINE).i16(g.ACNTLINE).i16(g.FORMSLINE).i16(g.YEAR).u8(g.ACNTSWITCH);
  w.str(g.SPARE).i16(g.PARAMINDEX).i16(g.FIRSTDAY).i16(g.LASTDAY);
  return out;
}

bool decode_g(const std::string& bytes, GTYPE& g) {
  // Only a record shorter than G_FILE_SIZE is refused here; extra bytes at the end are ignored.
  if (bytes.size() < G_FILE_SIZE) return false;
  codec::Reader r(bytes);
  GTYPE t{};
  t.PROGREGIM = r.i16();
  t.CURDOC = r.i32();
  t.CURMONTH = r.i16();
  t.FIRSTMONTH = r.i16();
  t.LASTMONTH = r.i16();
  t.RULESLINE = r.i16();
  t.ACNTLINE = r.i16();
  t.FORMSLINE = r.i16();
  t.YEAR = r.i16();
  t.ACNTSWITCH = r.u8();
  r.str(t.SPARE);
  t.PARAMINDEX = r.i16();
  t.FIRSTDAY = r.i16();
  t.LASTDAY = r.i16();
  g = t;
  return r.ok();
}

bool g_fields_valid(const GTYPE& g) {
  auto month_ok = [](int m) { return m >= 1 && m <= 12; };
  if (g.PROGREGIM < 0 || g.PROGREGIM > 23) return false;
  if (!month_ok(g.CURMONTH) || !month_ok(g.FIRSTMONTH) || !month_ok(g.LASTMONTH)) return false;
  if (g.FIRSTMONTH > g.LASTMONTH) return false;
  // MONTHLEN is asked only after the months have passed their check. For example, 29 as FIRSTDAY
  // with FIRSTMONTH 2 and YEAR 2001 is refused, because that month has 28 days.
  if (g.FIRSTDAY < 1 || g.FIRSTDAY > MONTHLEN(g.FIRSTMONTH, g.YEAR)) return false;
  if (g.LASTDAY < 1 || g.LASTDAY > MONTHLEN(g.LASTMONTH, g.YEAR)) return false;
  if (g.CURDOC < 1) return false;
  return g.RULESLINE >= 0 && g.ACNTLINE >= 0 && g.FORMSLINE >= 0 && g.PARAMINDEX >= 0;
}

void START_UNIT() { FREE_AT_FLAG = true; }

void INIT_OPTFLAGS_UNIT() {
  G.FIRSTMONTH = 1;
  G.LASTMONTH = 12;
  // The order matters: SETCOLORVARIANT takes SCREENCOLOR, which LOADOPTIONF has just read and
  // brought into 1 to 4.
  LOADOPTIONF();
  SETCOLORVARIANT();
}

void LOADOPTIONF() {
  // These texts stand in for the lines when tov.opt cannot be read. The final conversion below
  // therefore runs the same way with or without a file.
  std::string line1 = "4", line2 = "S", line3 = "F", line10 = "4";
  OptionLines f;
  if (fio::read_lines(workfile("tov.opt"), f.lines)) {
    line1 = f.at(1);
    line2 = f.at(2);
    line3 = f.at(3);
    // Each step reads one line; reading stops where the file ends after a line that has the
    // end-of-file test.
    auto read_all = [&]() {
      // From here a short file is legal. With 9 lines, for example, FULLACCURACYMODE is read from
      // the last one, line10 stays "4" and the later options are left alone.
      if (f.ends_after(3)) return;
      CURRENTOPERATIONMODE = one_rule(f.at(4));
      if (f.ends_after(4)) return;
      PSEUDOCOMPRESS = one_rule(f.at(5));
      if (f.ends_after(5)) return;
      if (f.ends_after(6)) return;  // line 6 is empty and ignored
      AUTOSAVINGMODE = one_rule(f.at(7));
      if (f.ends_after(7)) return;
      COMMANUMBERSMODE = one_rule(f.at(8));
      if (f.ends_after(8)) return;
      FULLACCURACYMODE = one_rule(f.at(9));
      if (f.ends_after(9)) return;
      line10 = f.at(10);
      if (f.ends_after(10)) return;
      EVERYCHECKMODE = one_rule(f.at(11));
      if (f.ends_after(11)) return;
      FULLANALYSEMODE = one_rule(f.at(12));
      if (f.ends_after(12)) return;
      FULLGROUPMODE = one_rule(f.at(13));
      if (f.ends_after(13)) return;
      std::string l14 = f.at(14);
      WNLANGUAGE = l14 == "2" ? 2 : 1;
      if (f.ends_after(14)) return;
      if (f.ends_after(15)) return;  // line 15 is ignored
      SAVINGPERVDOCMODE = one_rule(f.at(16));
      if (f.ends_after(16)) return;
      QWERTMODE = f.at(17) == "2";
      JCUKMODE = !QWERTMODE;
      if (QWERTMODE) {
        pcrt::SET_QWER();
      } else {
        pcrt::SET_JCUK();
      }
      if (f.ends_after(17)) return;
      long balloons;
      BALLOONHELPMODE = parse_int(f.at(18), balloons) && balloons >= 1 && balloons <= 3
                            ? static_cast<std::int32_t>(balloons) : 3;
      if (f.ends_after(18)) return;
      // Lines 19 and 20 are read without the end-of-file test.
      std::string months = f.at(20);
      STOREFACTSFLAGS.fill(false);
      // Character 0 belongs to January, which is flag 1, so "01" sets February alone. Flag 0 is
      // not part of the file.
      for (std::size_t i = 0; i < 12 && i < months.size(); ++i) STOREFACTSFLAGS[i + 1] = months[i] == '1';
      std::string l21 = f.at(21);
      FASTFACTSMODE = l21.empty() || l21 == "1";
      if (f.ends_after(21)) return;
      // The limit of 12 matches the capacity of USERNAMESTR.
      std::string name = f.at(22, 12);
      USERNAMESTR = is_blank(name) ? std::string("NOSTAMP") : name;
    };
    read_all();
  } else {
    fio::clear_error();  // a missing or unreadable tov.opt gives the defaults
  }

  long v;
  size::NNN = parse_int(line10, v) && v >= 3 && v <= 7 ? static_cast<std::int16_t>(v) : 3;
  size::SET_NNNPLUS();
  long scheme = parse_int(line1, v) && v >= 1 && v <= 4 ? v : 4;
  if (MONOCHROME_SCREEN && scheme > 2) scheme = 1;
  SCREENCOLOR = static_cast<std::int32_t>(scheme);
  if (line2 == "S") STATICPROVMODE = true;
  if (line2 == "D") STATICPROVMODE = false;
  if (line3 == "P") RULESPROTECTIONMODE = true;
  if (line3 == "F") RULESPROTECTIONMODE = false;
  // The number words follow the language also when tov.opt is missing or ends early.
  rupunit::SETRUSUKR(WNLANGUAGE);
}

bool SAVEOPTIONF() {
  auto b = [](bool x) { return std::string(x ? "1" : "0"); };
  std::string months;
  for (int m = 1; m <= 12; ++m) months += STOREFACTSFLAGS[m] ? '1' : '0';
  const std::string lines[22] = {
      std::to_string(SCREENCOLOR), STATICPROVMODE ? "S" : "D", RULESPROTECTIONMODE ? "P" : "F",
      b(CURRENTOPERATIONMODE), b(PSEUDOCOMPRESS), "", b(AUTOSAVINGMODE), b(COMMANUMBERSMODE),
      b(FULLACCURACYMODE), std::to_string(size::NNN), b(EVERYCHECKMODE), b(FULLANALYSEMODE),
      b(FULLGROUPMODE), std::to_string(WNLANGUAGE), "0", b(SAVINGPERVDOCMODE), JCUKMODE ? "1" : "2",
      std::to_string(BALLOONHELPMODE), "0", months, b(FASTFACTSMODE), USERNAMESTR.str()};
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  if (fio::replace_file(workfile("tov.opt"), text)) return true;
  fio::clear_error();
  winmenu::MSG(" Не могу записать опции в файл TOV.OPT"_866);
  return false;
}

// Sets the position to the start of a full year, then takes the year and today's date from the
// clock. It leaves OLD_PROG_REGIM alone.
void INITG() {
  G.PROGREGIM = 0;
  G.CURDOC = 1;
  G.CURMONTH = 1;
  G.FIRSTMONTH = 1;
  G.LASTMONTH = 12;
  G.RULESLINE = 1;
  G.ACNTLINE = 1;
  G.FORMSLINE = 1;
  G.ACNTSWITCH = 0;
  G.SPARE = "@@@";
  G.PARAMINDEX = 1;
  G.FIRSTDAY = 1;
  G.LASTDAY = MONTHLEN(12, G.YEAR);  // before the year is set: December has 31 days in any year
  DATE1.clear();
  DATE2.clear();
  CLEARBALANCEFLAGS();
  clock::Date d = clock::today();
  G.YEAR = static_cast<std::int16_t>(d.year);
  MONTH_ = static_cast<std::int16_t>(d.month);
  DAY_ = static_cast<std::int16_t>(d.day);
  DAYOFWEEK_ = static_cast<std::int16_t>(d.weekday);
  // Keeps today's month, since LOADG may afterwards replace MONTH_ with the month of the saved
  // record.
  TRUEMONTH_ = MONTH_;
}

void LOADG() {
  // Raised in advance so that the early returns, for an unreadable file or fields out of range,
  // leave it set. MONTH_ then stays at today's month from INITG.
  LOADINGGFAILURE = true;
  INITG();
  std::string bytes;
  if (!fio::read_file(workfile("tov.fl2"), bytes)) {
    fio::clear_error();
    return;
  }
  GTYPE g;
  // A short record reads as a failed read (G reset, as the file format asks). A record whose
  // fields leave their ranges would index month tables and screen rows out of bounds later,
  // so it is treated like a missing file.
  if (!decode_g(bytes, g)) {
    INITG();
  } else if (!g_fields_valid(g)) {
    INITG();
    return;
  } else {
    G = g;
  }
  LOADINGGFAILURE = false;
  // The saved month takes over from today's. After a short record this is month 1, because INITG
  // has just reset CURMONTH.
  MONTH_ = G.CURMONTH;
}

void SAVEG() {
  // The regime is replaced in a copy, so saving does not disturb the regime of the running
  // program.
  GTYPE g = G;
  g.PROGREGIM = OLD_PROG_REGIM;
  std::string image = encode_g(g);
  fio::File f;
  f.create(workfile("tov.fl2"));
  // Each file step is checked under its own place number before the next one begins, so an error
  // can be told apart as create, write or close.
  fio::io_check(PLACE_FL2_CREATE);
  f.write(image);
  fio::io_check(PLACE_FL2_WRITE);
  f.close();
  fio::io_check(PLACE_FL2_CLOSE);
}

void SAVESTATUS(bool quiet) {
  if (!AUTOSAVINGMODE) return;
  if (!quiet) winmenu::BMENUN(" Запись состояния..."_866);
  SAVEG();
}

void SETPROGREGIM(std::int16_t regime) {
  G.PROGREGIM = regime;
  if (regime != 0) OLD_PROG_REGIM = regime;
}

// In CURRENTOPERATIONMODE the interval is made to end at the current month. From 3..9, month 5
// gives 3..5 and month 11 gives 3..11, while month 2 lies before the start and gives 2..2.
void SETTRUEMONTHINTERVAL() {
  std::int16_t m = G.CURMONTH;
  std::int16_t& f = G.FIRSTMONTH;
  std::int16_t& l = G.LASTMONTH;
  if (CURRENTOPERATIONMODE) {
    if (f <= m && m <= l) {
      l = m;
    } else if (l < m) {
      l = m;
    } else {
      f = m;
      l = m;
    }
  }
  // Within a single month the days must not run backwards, so the last day is raised to the first:
  // 20..10 becomes 20..20.
  if (f == l && G.FIRSTDAY > G.LASTDAY) G.LASTDAY = G.FIRSTDAY;
}

namespace {
// Entry 0 lets MONTHLEN answer 31 for month 0 without a test of its own.
constexpr int MONTH_DAYS[13] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}

// Numbers days in sequence, with 31 October 1990 as day 0; 1 January 1991 is 32873 + 365 - 33176 =
// 62.
std::int32_t ABSDAY(std::int16_t day, std::int16_t month, std::int16_t year) {
  std::int32_t n;
  int start;
  if (year > 1990) {
    start = 1990;
    // The sum of the years 1900 to 1989 under the same leap rule: 90 * 365 + 23. It only shortens
    // the loop, so both branches count from the same origin.
    n = 32873;
  } else {
    start = 1900;
    n = 0;
  }
  for (int y = start; y < year; ++y) n += (y % 4 == 0) ? 366 : 365;
  for (int m = 1; m < month && m <= 12; ++m) n += MONTH_DAYS[m];
  // MONTH_DAYS holds 28 for February, so dates from March on in a leap year need the extra day.
  if (month > 2 && year % 4 == 0) n += 1;
  return n + day - 1 - 33176;
}

// The inverse of ABSDAY, narrowing from decade to year to month. For 62 the decade search stops at
// 2000 and gives 1990, the year search stops at 1992 and gives 1991, and January already reaches
// 62, so the day is 62 - 62 + 1 = 1. Zeros in all three results mean that no date was found, as
// for numbers from 1 January 2200 on.
void ANTIABSDAY(std::int32_t n, std::int32_t& day, std::int32_t& month, std::int32_t& year) {
  day = month = year = 0;
  int start = -1;
  for (int k = 190; k <= 220; ++k) {
    if (ABSDAY(1, 1, static_cast<std::int16_t>(10 * k)) > n) {
      start = 10 * (k - 1);
      break;
    }
  }
  if (start < 0) return;
  int y = -1;
  for (int t = start; t <= 2200; ++t) {
    if (ABSDAY(1, 1, static_cast<std::int16_t>(t)) > n) {
      y = t - 1;
      break;
    }
  }
  if (y < 0) return;
  for (int m = 1; m <= 12; ++m) {
    auto yy = static_cast<std::int16_t>(y);
    auto mm = static_cast<std::int16_t>(m);
    // The first month whose last day is not before n is the one that contains it.
    if (ABSDAY(MONTHLEN(mm, yy), mm, yy) >= n) {
      year = y;
      month = m;
      day = n - ABSDAY(1, mm, yy) + 1;
      return;
    }
  }
}

std::int16_t MONTHLEN(std::int16_t month, std::int16_t year) {
  if (month == 2) return year % 4 == 0 ? 29 : 28;
  if (month < 0 || month > 12) return 31;
  return static_cast<std::int16_t>(MONTH_DAYS[month]);
}

// Drops the flags from the given month to December and keeps the earlier ones: month 10 clears 10,
// 11 and 12. A month below 1 clears the whole year. NOBALANCE is raised in every case.
void CBF(std::int16_t month) {
  for (int m = month < 1 ? 1 : month; m <= 12; ++m) BALANCEFLAGS_[m] = false;
  NOBALANCE = true;
}

void CLEARBALANCEFLAGS() {
  BALANCEFLAGS_.fill(false);
  NOBALANCE = true;
  // Unlike CBF, the full reset also clears the ready state of the rules tree.
  rulesu::CLEARTREEREADY();
}

void SETMONO1() { fill_scheme(1); }
void SETMONO2() { fill_scheme(2); }
void SETCOLOR1() { fill_scheme(3); }
void SETCOLOR2() { fill_scheme(4); }

// Has to be called after each change of SCREENCOLOR, because U and the palette do not follow it by
// themselves.
void SETCOLORVARIANT() {
  switch (SCREENCOLOR) {
    case 1: SETMONO1(); break;
    case 2: SETMONO2(); break;
    case 3: SETCOLOR1(); break;
    case 4: SETCOLOR2(); break;
    default: break;
  }
  pcrt::SETPALETTE(SCREENCOLOR);
}

// INVERTFLAG records that an option was touched; it stays up even if a second call turns the
// option back.
void INVERT(bool& option) {
  option = !option;
  INVERTFLAG = true;
}


// ---- The user name ------------------------------------------------------------------------

namespace {

bool has_blank(std::string_view s) { return s.find(' ') != std::string_view::npos; }

// Latin letters in upper case; Cyrillic ones stay as typed.
std::string latin_upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

}  // namespace

// Asks until the name is acceptable or Esc is pressed. Every way out of the loop is a break, so
// the flag is lowered and the window released in one place.
void ASKUSERNAMESTR() {
  const std::int32_t top = intmouse::V_U;
  // Needed because a rejected name is written into USERNAMESTR; Esc after a rejection must still
  // bring back the original.
  const ShortString<12> before = USERNAMESTR;
  winmenu::WINTYPE w;
  winmenu::CREATEWIN(w, 23, top + 17, 77, top + 19);
  winmenu::SETWINCOLOR(w, U[3], U[4]);
  winmenu::SETWINFRAME(w, 4);
  winmenu::OPENWIN(w, false);
  winmenu::INSIDEASKFLAG = true;
  for (;;) {
    pcrt::POTOXY(1, 1);
    pcrt::PRITE("Имя пользователя (можно пустую стpоку): "_866);
    std::string name = USERNAMESTR.str();
    winmenu::EDST(name, 12, false, false, 0);
    if (winmenu::EVENT.key == 27) {  // Esc keeps the name the user had
      USERNAMESTR = before;
      break;
    }
    // This test comes before the one for blanks, so a line of blanks counts as no name and is not
    // rejected.
    if (winmenu::EMPTYS(name)) {
      USERNAMESTR = "NOSTAMP";
      break;
    }
    if (has_blank(name)) {
      winmenu::MSG("Имя пользователя не должно содеpжать пpобелы"_866);
      // The rejected text becomes the starting text of the next round, so the user can correct it
      // without retyping.
      USERNAMESTR = name;
      continue;
    }
    USERNAMESTR = latin_upper(name);
    break;
  }
  winmenu::INSIDEASKFLAG = false;
  winmenu::CLOSEWIN(w);
  winmenu::KILLWIN(w);
}

}  // namespace tov::optflags

namespace tov::size {

std::int16_t NNN = 4;
std::int16_t NNNPLUS = 0;

void SET_NNNPLUS() {
  // Must be repeated when NNN, V_U or V_D changes, and NNN must not be 0. The division drops the
  // remainder: with V_D equal to V_U, the sum is 28, so NNN 4 gives 6 and NNN 3 gives 8.
  NNNPLUS = static_cast<std::int16_t>((intmouse::V_D + 21 - intmouse::V_U + 7) / NNN - 1);
}

}  // namespace tov::size
