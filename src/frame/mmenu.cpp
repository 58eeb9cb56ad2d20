#include "frame/mmenu.h"

#include <charconv>
#include <string>

#include "base/clock.h"
#include "base/cp866.h"
#include "base/fileio.h"
#include "frame/optflags.h"
#include "operations/doc.h"
#include "operations/uni.h"
#include "ui/intmouse.h"

namespace tov::mmenu {

ShortString<4> YEARSTRING_;
ShortString<28> E_LABEL;
bool NOINITFLAG = true;

namespace {
constexpr int PLACE_LABEL_CLOSE = 1000002;

// The year of an operation file name: its first four characters as a decimal number.
bool year_of_name(const std::string& name, int& year) {
  if (name.size() < 4) return false;
  auto r = std::from_chars(name.data(), name.data() + 4, year);
  return r.ec == std::errc() && r.ptr == name.data() + 4;
}
}  // namespace

void DETECT_YEAR() {
  int today = clock::today().year;
  if (today < 1993) today = 1993;
  const std::string dir = optflags::WORKDIRNAME.str();
  int largest = 0;
  for (const auto& name : fio::list_files(dir, "*.f3p")) {
    int y;
    // Only operation files count (months 01..12): 200213.f3p would name a year of no month.
    if (uni::month_of_file(name) && year_of_name(name, y) && y > largest) largest = y;
  }
  optflags::G.YEAR = static_cast<std::int16_t>(largest > 0 ? largest : today);
  YEARSTRING_ = std::to_string(optflags::G.YEAR);
  for (const auto& name : fio::list_files(dir, "*.prf")) {
    fio::remove_file(dir + name);
    fio::clear_error();  // a profile that cannot be deleted is left alone
  }
}

void DETECT_LABEL() {
  E_LABEL.clear();
  std::vector<std::string> lines;
  if (!fio::read_lines(optflags::workfile("tov.lbl"), lines)) {
    fio::clear_error();
    return;
  }
  std::string label = lines.empty() ? std::string() : lines[0].substr(0, 28);
  label += ' ';
  E_LABEL = label;  // cut to 28 again
  fio::io_check(PLACE_LABEL_CLOSE);
}

// ---- The month pull-down ------------------------------------------------------------------

namespace {

constexpr char MONTH_MARK = 16;   // ► the current month; a one-month period
constexpr char PERIOD_EDGE = 17;  // ◄ after the name of the first and the last month
constexpr char FILL = '\xC4';      // ─ the rest of their fill

// Writes a day number into a month line at a position counted from 1: a one-digit day at
// `one`, a two-digit day at `one` - 1 and `one` (or at `one` and `one` + 1 when it grows right).
void put_day(std::string& line, int one, int day, bool grows_right) {
  std::string d = std::to_string(day);
  int at = d.size() == 1 || grows_right ? one : one - 1;
  for (std::size_t i = 0; i < d.size(); ++i) line[static_cast<std::size_t>(at - 1) + i] = d[i];
}

std::string month_line(int m) {
  const auto& g = optflags::G;
  std::string line;
  NDARR[m] = doc::FNDOCMONTH(m);
  std::string count = NDARR[m] == 0 ? std::string() : std::to_string(NDARR[m]);
  line += std::string(count.size() < 5 ? 5 - count.size() : 0, ' ') + count;
  line += optflags::STOREFACTSFLAGS[m] ? "■"_866.str() : " ";
  line += optflags::BALANCEFLAGS_[m] ? "▒"_866.str() : "│"_866.str();
  line += m == g.CURMONTH ? MONTH_MARK : ' ';
  bool edge = m == g.FIRSTMONTH || m == g.LASTMONTH;
  std::string name = optflags::RUSMONTH[m].str();
  for (std::size_t i = name.size(); i < 14; ++i)
    name += !edge ? ' ' : i == optflags::RUSMONTH[m].size() ? PERIOD_EDGE : FILL;
  line += name.substr(0, 14);
  if (g.FIRSTMONTH == g.LASTMONTH && m == g.FIRSTMONTH) line += MONTH_MARK;
  else if (m == g.FIRSTMONTH) line += "┐"_866.str();
  else if (m == g.LASTMONTH) line += "┘"_866.str();
  else if (m > g.FIRSTMONTH && m < g.LASTMONTH) line += "│"_866.str();
  else line += ' ';
  return line;
}

}  // namespace

void BUILDDOCMENU(winmenu::MENUTYPE& menu) {
  menu[0] = "Опеpации          Alt-2"_866;
  menu[1] = "Обоpоты счетов    Alt-3"_866;
  menu[2] = "Баланс"_866;
  menu[3] = "Файлы фоpм        Alt-4"_866;
  menu[4] = "──────┬─"_866.str() + YEARSTRING_.str() + "г.─────────"_866.str();
  optflags::SETTRUEMONTHINTERVAL();
  const auto& g = optflags::G;
  std::string lines[13];
  for (int m = 1; m <= 12; ++m) lines[m] = month_line(m);
  bool one_month = g.FIRSTMONTH == g.LASTMONTH;
  bool unknown_last = optflags::CURRENTOPERATIONMODE;
  auto last_day = [&](std::string& line, int one, bool grows_right) {
    if (unknown_last) line[static_cast<std::size_t>(one - 1)] = '?';
    else put_day(line, one, g.LASTDAY, grows_right);
  };
  if (g.FIRSTMONTH >= 1 && g.FIRSTMONTH <= 12 && g.LASTMONTH >= 1 && g.LASTMONTH <= 12) {
    if (one_month) {
      std::string& line = lines[g.FIRSTMONTH];
      put_day(line, 19, g.FIRSTDAY, false);
      line[19] = ':';
      last_day(line, 21, true);
    } else {
      put_day(lines[g.FIRSTMONTH], 21, g.FIRSTDAY, false);
      last_day(lines[g.LASTMONTH], 21, false);
    }
  }
  for (int m = 1; m <= 12; ++m) menu[static_cast<std::size_t>(m + 4)] = lines[m];
}

}  // namespace tov::mmenu
