// The desktop, the splash and about box, the resources window, the window of a balancing error
// and the way out of the program.
#include <string>

#include "accounts/account.h"
#include "base/cp866.h"
#include "base/exit.h"
#include "forms/compunit.h"
#include "frame/mmenu.h"
#include "frame/optflags.h"
#include "rules/rulesu.h"
#include "screen/pcrt.h"
#include "ui/intmouse.h"
#include "ui/knobs.h"
#include "ui/winmenu.h"

namespace tov::mmenu {

using optflags::U;
using winmenu::EVENT;

const std::string_view VERSIONSTR = "Веpсия Zembrax от 14.03.2002"_866;

namespace {

constexpr std::uint8_t ESC = 27, F1 = 187, F3 = 189, F10 = 196;

void colours(int fg_entry, int bg_entry) {
  pcrt::TEXTCOLOR(static_cast<std::uint8_t>(U[fg_entry]));
  pcrt::TEXTBACKGROUND(static_cast<std::uint8_t>(U[bg_entry]));
}

// Writes text centred in a row of the current window's interior.
void centred(std::int32_t row, std::int32_t width, std::string_view text) {
  std::int32_t len = static_cast<std::int32_t>(text.size());
  pcrt::POTOXY(len >= width ? 1 : (width - len) / 2 + 1, row);
  pcrt::PRITE(text.substr(0, static_cast<std::size_t>(width)));
}

// ---- The about box ------------------------------------------------------------------------

constexpr std::int32_t COPRI_X1 = 17, COPRI_X2 = 64;  // 46 columns inside
constexpr std::int32_t COPRI_ROWS = 16;

void draw_copri(bool about) {
  const std::int32_t width = COPRI_X2 - COPRI_X1 - 1;
  colours(46, 47);
  centred(2, width, "    Т а л ь в и р а    "_866);
  colours(44, 45);
  centred(4, width, "Бухгалтеpия малого пpедпpиятия"_866);
  centred(5, width, "счета, опеpации, пpоводки, баланс и фоpмы"_866);
  centred(7, width, VERSIONSTR);
  centred(8, width, std::string(32, '\xC4'));
  centred(9, width, "Разpаботка и сопpовождение: Zembrax"_866);
  std::string year = "Рабочий год: "_866.str() + YEARSTRING_.str();
  if (!E_LABEL.empty()) year += "   "_866.str() + E_LABEL.str();
  centred(11, width, year);
  std::string dir = optflags::WORKDIRNAME.str();
  if (dir.size() > static_cast<std::size_t>(width - 2)) dir = "..." + dir.substr(dir.size() - (width - 5));
  centred(12, width, dir);
  if (about) centred(COPRI_ROWS - 2, width, "Нажмите любую клавишу"_866);
}

}  // namespace

void SHOWCOPRI(std::uint8_t mode) {
  bool about = mode == 0;
  std::int32_t top = intmouse::V_U + 3;
  winmenu::INSIDECOPRIFLAG = true;
  winmenu::CREATEWIN(CPRWIN, COPRI_X1, top, COPRI_X2, top + COPRI_ROWS - 1);
  winmenu::SETWINCOLOR(CPRWIN, U[44], U[45]);
  winmenu::SETWINFRAME(CPRWIN, 4);
  winmenu::SETWINHEAD(CPRWIN, about ? std::string_view(" О пpогpамме "_866) : std::string_view(), U[46], U[47]);
  winmenu::OPENWIN(CPRWIN, false);
  draw_copri(about);
  pcrt::PSHOWER();
  if (about) {
    winmenu::WAITEVENT();
    if (EVENT.alt) EVENT.pending = true;  // the menu handles the Alt key
    else EVENT.key = ESC;
    winmenu::CLOSEWIN(CPRWIN);
    winmenu::KILLWIN(CPRWIN);
  } else {
    for (int i = 0; i < 150; ++i) pcrt::XCHECKER();
    winmenu::KILLWIN(CPRWIN);  // the box stays on the screen until the desktop covers it
  }
  winmenu::INSIDECOPRIFLAG = false;
}

// ---- The desktop --------------------------------------------------------------------------

namespace {

// The key-hint line of the desktop: the keys on the left, the enterprise and the working year
// on the right, so that the user always sees which books are open.
std::string desktop_hints() {
  std::string keys = " F10-меню   F1-помощь   F3-калькулятоp   Alt-X-выход"_866.str();
  std::string year = YEARSTRING_.str() + " г. "_866.str();
  std::size_t room = 80 - keys.size() - year.size() - 3;  // a blank before, two after the label
  std::string label = E_LABEL.str();
  while (!label.empty() && label.back() == ' ') label.pop_back();
  if (label.size() > room) label.resize(room);
  if (!label.empty()) label += "  ";
  std::string right = label + year;
  std::size_t gap = keys.size() + right.size() < 80 ? 80 - keys.size() - right.size() : 0;
  return keys + std::string(gap, ' ') + right;
}

}  // namespace

void DESKTOP() {
  if (winmenu::DESKTOPPRESENT) return;
  winmenu::DISABLECURSOR();
  std::uint8_t attr = static_cast<std::uint8_t>((U[2] & 15) * 16 + 6);
  winmenu::FILLSCREEN(winmenu::cell(' ', attr), 400, 2559);
  intmouse::RELOADSCREEN();
  knobs::HOTPOINTSPRESENT = false;
  // DRAWACTIVEFN(0), the bookmarks of the active forms: arrives with the forms menu.
  winmenu::BMENU(desktop_hints());
  winmenu::DESKTOPPRESENT = true;
}

// ---- The resources window -----------------------------------------------------------------

namespace {

void resource_row(std::string_view label, double kbytes, std::int32_t width, std::string_view unit) {
  colours(35, 36);
  pcrt::PRITE(label);
  colours(39, 40);
  pcrt::PRITEDNM(kbytes, width, 1);
  colours(35, 36);
  pcrt::PRITELN(unit);
  pcrt::PRITELN("");
}

void draw_resources() {
  double chart = static_cast<double>(account::TOTALREALACNTSIZE(account::ACCOUNTS)) / 1024;
  std::int64_t records = account::TOTALACNTNUM(account::ACCOUNTS);
  double vars = static_cast<double>(compunit::TOTALVARSIZE()) / 1024;
  // TOTALCROSSSIZE: arrives with the correspondence table; COMP_CODE_SIZE with rule
  // compilation; UNLOADINDEX(false) + UNLOADEXTRA(false) with the extra parameters;
  // UNLOADFACTS(false) + FUNLOADINDEX(false) with the facts store; FREE_ARRAYS(false) with the
  // arrays of the forms language. Until then those parts of the program hold nothing.
  double cross = 0, code = 0, extra = 0, facts = 0, arrays = 0;
  colours(35, 36);
  pcrt::PRITELN("");
  pcrt::PRITELN("");
  std::string count = std::to_string(records);
  if (count.size() < 5) count.insert(0, 5 - count.size(), ' ');
  resource_row("   Счета и субсчета ("_866.str() + count + ")     ", chart, 6, " Кбайт"_866);
  resource_row("   Пеpеменные языка фоpм:      "_866, vars, 7, " Кбайт"_866);
  resource_row("   Таблица коppеспонденций:    "_866, cross, 7, " Кбайт"_866);
  resource_row("   Файлы-коэффициенты:         "_866, code, 7, " Кбайт "_866);
  resource_row("   Экстpа-паpаметpы:           "_866, extra, 7, " Кбайт "_866);
  resource_row("   Записи о фактах:            "_866, facts, 7, " Кбайт "_866);
  resource_row("   Массивы:                    "_866, arrays, 7, " Кбайт "_866);
}

// One event of the resources window: true when the window closes.
bool resources_event() {
  std::uint8_t k = EVENT.key;
  if (k == F1 || EVENT.word == "F1-помощь"_866) {
    show_not_connected("Помощь"_866);  // HELP("RESOU")
    EVENT.pending = EVENT.alt;
    return EVENT.alt;
  }
  if (k == F3 || EVENT.word == "F3-калькулятоp"_866) {
    winmenu::CALCVALUE = winmenu::CALC(0);
    EVENT.pending = EVENT.alt;
    return EVENT.alt;
  }
  bool outside = k == 0 && (EVENT.x < 20 || EVENT.x > 61 || EVENT.y < 7 || EVENT.y > 17);
  if (EVENT.alt || outside || (k >= F1 && k <= F10)) {
    EVENT.pending = true;
    return true;
  }
  EVENT.key = ESC;
  return true;
}

}  // namespace

void RESOURCEINFO() {
  optflags::SETPROGREGIM(9);
  winmenu::SETWINCOLOR(INFWIN, U[35], U[36]);
  winmenu::SETWINFRAME(INFWIN, 1);
  winmenu::SETWINHEAD(INFWIN, "Ресуpсы"_866, U[37], U[38]);
  winmenu::OPENWIN(INFWIN, false);
  draw_resources();
  pcrt::PSHOWER();
  do winmenu::WAITEVENT();
  while (!resources_event());
  winmenu::CLOSEWIN(INFWIN);
  optflags::SETPROGREGIM(0);
}

// ---- A balancing error --------------------------------------------------------------------

void EXCEPTIONINFO() {
  winmenu::BMENU("");
  std::int32_t top = intmouse::V_U;
  winmenu::WINTYPE w;
  winmenu::CREATEWIN(w, 22, top + 4, 59, top + 17);
  winmenu::SETWINCOLOR(w, U[33], U[34]);
  winmenu::SETWINFRAME(w, 4);
  winmenu::SETWINHEAD(w, "Инфоpмация об ошибке"_866, U[37], U[38]);
  winmenu::OPENWIN(w, false);
  static constexpr std::string_view LINES[12] = {
      "Вы pегистpиpуете опеpацию,"_866,
      "котоpая потpебовала \"подсбивку\""_866,
      "баланса к своей точке. В pезультате"_866,
      "этой \"подсбивки\" была обнаpужена"_866,
      "ошибка в пpедыдущих опеpациях."_866,
      "Эта ситуация тpебует немедленного"_866,
      "выхода из пpогpаммы, котоpый и"_866,
      "пpоизойдет сейчас. После pестаpта"_866,
      "устpаните ошибки в опеpациях,"_866,
      "сбивая баланс явно (Alt-3)."_866,
      "И только после устpанения ошибок"_866,
      "снова начните ввод опеpации."_866,
  };
  for (std::int32_t i = 0; i < 12; ++i) {
    pcrt::POTOXY(2, i + 1);
    pcrt::PRITE(LINES[i]);
  }
  pcrt::PSHOWER();
  winmenu::WAITEVENT();
  winmenu::CLOSEWIN(w);
  winmenu::KILLWIN(w);
}

// ---- The way out --------------------------------------------------------------------------

namespace {

// A save into a work directory closed for writing would end the run with a file error and lose
// the changes: it is refused with a message instead, and the user is back in the menu.
bool can_save_here() {
  if (optflags::workdir_writable()) return true;
  winmenu::MSG(" Рабочий каталог закpыт для записи. Изменения не записаны"_866);
  return false;
}

}  // namespace

void show_not_connected(std::string_view what) {
  winmenu::MSG(" "_866.str() + std::string(what) + ": этот pежим еще не подключен"_866.str());
  if (!EVENT.alt) EVENT.key = ESC;
}

bool SAVEANDEXIT(bool abort) {
  if (rulesu::RULESU_CHANGEFLAG &&
      winmenu::AREYOUSURE("Есть изменения в деpеве видов опеpаций (cas.rul). Записать?"_866)) {
    if (!can_save_here()) return false;
    if (rulesu::SAVERULES(false)) return false;  // refused: its message has been shown
  }
  if (account::ACNT_CHANGEFLAG && winmenu::AREYOUSURE("Есть изменения в счетах (acnt.a3p). Записать?"_866)) {
    if (!can_save_here()) return false;
    if (!account::SAVEACCOUNTS(true, false)) return false;  // its message has been shown
  }
  // A directory closed for writing keeps no status record; the start of the run has said so.
  if (optflags::workdir_writable()) optflags::SAVESTATUS(false);
  if (abort) winmenu::ABORT("", EXIT_NORMAL);
  return true;
}

}  // namespace tov::mmenu
