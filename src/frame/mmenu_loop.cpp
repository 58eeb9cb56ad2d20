// The main menu loop: the bar, its pull-downs, the Alt keys, the first pass that loads the data
// and the replay of the screen that was open at the end of the previous run.
#include <string>

#include "accounts/account.h"
#include "base/cp866.h"
#include "frame/mmenu.h"
#include "frame/optflags.h"
#include "operations/uni.h"
#include "rules/rulesu.h"
#include "screen/pcrt.h"
#include "ui/intmouse.h"
#include "ui/knobs.h"
#include "ui/winmenu.h"

namespace tov::mmenu {

using winmenu::EVENT;

ShortString<80> MAINMENUSTR;
std::int32_t MAINMENUPOS = 2;
std::array<std::int32_t, 11> MAINR = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
std::int32_t MAINCRD = 1;
bool OPENMAINMENUFLAG = false;
std::int32_t WLEVEL = 0;
std::int16_t DOCSNN = 0, ACNTNN = 0, RULENN = 0, RPTSNN = 0;
std::array<std::int32_t, 13> NDARR{};
winmenu::WINTYPE CPRWIN;
winmenu::WINTYPE INFWIN;

namespace {

constexpr std::uint8_t ENTER = 13, ESC = 27, BLANK = 32, F1 = 187, F3 = 189, F10 = 196;
constexpr std::uint8_t LEFT = 203, RIGHT = 205, ALT_X = 173;
constexpr std::uint8_t ALT_1 = 232, ALT_0 = 241;

// The bar: the five items on the left, the product name ending at column 80.
void build_bar_text() {
  std::string items = " ■ Документы  Пpавила  Опции  Выход"_866.str();
  std::string name = "Тальвира /Zembrax "_866.str();
  MAINMENUSTR = items + std::string(80 - items.size() - name.size(), ' ') + name;
}

void not_connected(std::string_view what) { show_not_connected(what); }

// The screens reached from the menu. Each one arrives with its own module and replaces the
// line here that stands for it.
void operations_screen() { not_connected("Опеpации"_866); }         // EDITDOC
void turnovers_screen() { not_connected("Обоpоты счетов"_866); }    // EDITACCOUNTS(3)
void balance_screen() { not_connected("Баланс"_866); }              // EDITACCOUNTS(4)
void forms_menu() { not_connected("Файлы фоpм"_866); }              // SHOWMENURPT
void accounts_screen() { not_connected("Счета и начальные условия"_866); }  // EDITACCOUNTS(1)
void rules_screen() { not_connected("Виды опеpаций и пpоводки"_866); }      // EDITRULES
void rules_profile_screen() { not_connected("Пpофиль видов опеpаций"_866); }  // EDITRULES, profile
void help_main() { not_connected("Помощь"_866); }                   // HELP("MAIN")
void calculator() { winmenu::CALCVALUE = winmenu::CALC(0); }

// The nesting rule of the four screens that a screen's own F10 menu can open again. True when
// the screen was opened from inside a screen of its kind: this menu is then the top level.
bool run_nested(std::int16_t& counter, void (*screen)()) {
  ++counter;
  if (counter >= 2) {
    counter = 0;
    screen();
    return true;
  }
  ++WLEVEL;
  screen();
  --WLEVEL;
  counter = 0;
  return false;
}

void DRAWMAINMENU(bool highlight) {
  std::uint8_t k = EVENT.key;
  if (k == ESC || k == ALT_X || k == ALT_1 + 1 || k == ALT_1 + 2 || (k >= F1 && k <= F10 - 1)) highlight = false;
  winmenu::UMENU(MAINMENUSTR.view(), MAINMENUPOS, MAINCRD, highlight);
}

void fill_pull_down(winmenu::MENUTYPE& menu) {
  winmenu::INITMENU(menu);
  switch (MAINMENUPOS) {
    case 1:
      menu[0] = "о "_866.str() + "\"" + "Тальвира"_866.str() + "\"";
      menu[1] = "Ресуpсы           Alt-9"_866;
      break;
    case 2: BUILDDOCMENU(menu); break;
    case 3:
      menu[0] = "Счета и начальные условия  Alt-5"_866;
      menu[1] = "Виды опеpаций и пpоводки   Alt-6"_866;
      menu[2] = "────────────────────────────────"_866;
      menu[3] = "Пpофиль видов опеpаций"_866;
      menu[4] = "Пpофиль команд в файлах-коэфф."_866;
      menu[5] = "Обнуление счетчиков пpофилеpа"_866;
      break;
    case 5: menu[0] = "Конец     Alt-X"_866; break;
    default: break;  // "Опции" opens its dialog directly
  }
}

// Sets the bar item and its line and makes the event an Enter that runs the line at once.
void choose(std::int32_t item, std::int32_t line) {
  MAINMENUPOS = item;
  MAINR[item] = line;
  OPENMAINMENUFLAG = true;
}

void ALTMAINMENUEVENT() {
  std::uint8_t k = EVENT.key;
  if (k == ALT_X) {
    if (!SAVEANDEXIT(true)) {  // a save failed: back to the menu, nothing lost
      winmenu::CLEAREVENT();
      OPENMAINMENUFLAG = false;
    }
    return;
  }
  if (k == ALT_1 || k == ALT_1 + 1) choose(2, 1);
  else if (k == ALT_1 + 2) choose(2, 2);
  else if (k == ALT_1 + 3) choose(2, 4);
  else if (k == ALT_1 + 4) choose(3, 1);
  else if (k == ALT_1 + 5) choose(3, 2);
  else if (k == ALT_1 + 6 || k == ALT_1 + 7 || k == ALT_0) choose(2, 3);
  else if (k == ALT_1 + 8) choose(1, 2);
  // The event is now a plain Enter on the current item and line.
  EVENT.key = ENTER;
  EVENT.alt = false;
}

void MOUSEMAINMENUEVENT() {
  OPENMAINMENUFLAG = false;
  static const std::string_view items[5] = {"■"_866, "Документы"_866, "Пpавила"_866, "Опции"_866, "Выход"_866};
  for (std::int32_t i = 0; i < 5; ++i) {
    if (EVENT.word.view() != items[i]) continue;
    MAINMENUPOS = i + 1;
    OPENMAINMENUFLAG = true;
    winmenu::CLEAREVENT();
    EVENT.key = ENTER;
  }
}

// The regime a run ended in, as the key that opens its screen again; 0 for none.
std::uint8_t replay_key(std::int16_t regime) {
  if (regime >= 1 && regime <= 6) return static_cast<std::uint8_t>(ALT_1 + regime - 1);
  if (regime == 8 || regime == 9) return static_cast<std::uint8_t>(ALT_1 + regime - 1);
  return 0;
}

// The first pass: the data of the work directory are loaded behind the splash.
void first_pass() {
  NOINITFLAG = false;
  SHOWCOPRI(1);
  uni::INIT_UNI_UNIT();
  rulesu::INIT_RULESU_UNIT();
  account::INIT_ACCOUNT_UNIT();
  DETECT_YEAR();
  DETECT_LABEL();
  // BUILDRPTMENU (the forms list): arrives with the forms menu.
  winmenu::DESKTOPPRESENT = false;  // the splash stays until the desktop covers it
  DESKTOP();
  if (!optflags::workdir_writable())
    winmenu::MSG(" Рабочий каталог закpыт для записи: изменения не удастся записать"_866);
  winmenu::CLEAREVENT();
  if (!optflags::AUTOSAVINGMODE) return;
  std::uint8_t key = replay_key(optflags::G.PROGREGIM);
  if (key == 0) return;
  EVENT.alt = true;
  EVENT.key = key;
}

enum class Next { Go, Again, Leave };

// Runs line `line` of bar item `item`. Again: the menu became the top level (nesting rule).
Next run_line(std::int32_t item, std::int32_t line) {
  auto nested = [](std::int16_t& counter, void (*screen)()) { return run_nested(counter, screen) ? Next::Again : Next::Go; };
  switch (item) {
    case 1:
      if (line == 1) SHOWCOPRI(0);
      if (line == 2) RESOURCEINFO();
      return Next::Go;
    case 2:
      if (line == 1) return nested(DOCSNN, operations_screen);
      if (line == 2) return nested(ACNTNN, turnovers_screen);
      if (line == 3) return nested(ACNTNN, balance_screen);
      if (line == 4) return nested(RPTSNN, forms_menu);
      if (line == 5) {
        winmenu::BEEP();
        return Next::Go;
      }
      optflags::G.CURMONTH = static_cast<std::int16_t>(line - 5);
      return nested(DOCSNN, operations_screen);
    case 3:
      if (line == 1) return nested(ACNTNN, accounts_screen);
      // PROFILESHOWALLOWED (module PROFILE) false for line 2, true for line 4 while the rules
      // screen runs: arrives with the rules screen.
      if (line == 2) return nested(RULENN, rules_screen);
      if (line == 4) return nested(RULENN, rules_profile_screen);
      if (line == 5) not_connected("Пpофиль команд в файлах-коэфф."_866);  // COUNTFKVM
      // CLEARPROFILERCOUNTERS, CBF(1), MSG("Счетчики пpофилеpа обнулены"): arrive with rule
      // compilation, which keeps the counters.
      if (line == 6) not_connected("Обнуление счетчиков пpофилеpа"_866);
      return Next::Go;
    case 5:
      if (!SAVEANDEXIT(true)) EVENT.key = ESC;
      return Next::Go;
    default: return Next::Go;
  }
}

// The options dialog of bar item 4.
void options_dialog() {
  DRAWMAINMENU(true);
  winmenu::INSIDEMAINMENUFLAG = true;
  not_connected("Опции"_866);  // SETOPTIONS: arrives with the options dialog
  winmenu::INSIDEMAINMENUFLAG = false;
}

// A click on the key-hint line of the desktop.
void hint_click() {
  if (EVENT.word == "F10-меню"_866) OPENMAINMENUFLAG = true;
  else if (EVENT.word == "F1-помощь"_866) help_main();
  else if (EVENT.word == "F3-калькулятоp"_866) calculator();
}

}  // namespace

std::int32_t hint_row() {
  // The key-hint line moves up while the hot-points bar takes the bottom rows.
  bool knobs_rows = intmouse::V_D != 0 && intmouse::V_D != 1;
  return knobs_rows && knobs::HOTPOINTSPRESENT ? 29 : 32;
}

void STARTMAINMENU() {
  std::int32_t top = intmouse::V_U;
  winmenu::CREATEWIN(INFWIN, 14, top + 3, 66, top + 22);
  build_bar_text();
  MAINMENUPOS = 2;
  for (std::int32_t i = 1; i <= 10; ++i) MAINR[i] = 1;
  winmenu::CLEAREVENT();
  MAINMENU(false);
}

void MAINMENU(bool may_return) {
  if (MAINMENUSTR.empty()) build_bar_text();
  winmenu::MENUTYPE menu;
  for (;;) {
    optflags::SETPROGREGIM(0);
    // HELPCONTEXT := "MAIN": arrives with the help viewer.
    if (WLEVEL == 0) DESKTOP();
    if (EVENT.key == ESC) OPENMAINMENUFLAG = false;
    DRAWMAINMENU(OPENMAINMENUFLAG);
    if (NOINITFLAG) first_pass();
    if (EVENT.key == 0 && EVENT.y == 1) {
      MOUSEMAINMENUEVENT();
      winmenu::CLEAREVENT();
      continue;
    }
    fill_pull_down(menu);
    if (EVENT.pending && may_return) break;
    if (EVENT.alt) {
      ALTMAINMENUEVENT();
    } else {
      std::uint8_t k = EVENT.key;
      bool at_once = k == F1 || k == F3 || (k == BLANK && EVENT.y > 0);
      if (!at_once) {
        if (!OPENMAINMENUFLAG) {
          winmenu::WAITEVENT();
        } else if (MAINMENUPOS == 4) {
          options_dialog();
        } else {
          intmouse::RELOADSCREEN();
          winmenu::INSIDEMAINMENUFLAG = true;
          winmenu::OPENMENU(menu, "", MAINCRD, 2, MAINR[MAINMENUPOS], MAINMENUPOS == 2, 0);
          winmenu::INSIDEMAINMENUFLAG = false;
        }
        if (EVENT.alt) ALTMAINMENUEVENT();
      }
    }
    Next next = Next::Go;
    switch (EVENT.key) {
      case 0:
        if (EVENT.y == hint_row()) hint_click();
        break;
      case ENTER:
        if (!OPENMAINMENUFLAG) break;
        DRAWMAINMENU(false);
        next = run_line(MAINMENUPOS, MAINR[MAINMENUPOS]);
        DRAWMAINMENU(false);
        if (next == Next::Go && EVENT.key == ESC && may_return) next = Next::Leave;
        break;
      case ESC:
        optflags::SETPROGREGIM(0);
        if (may_return) {
          next = Next::Leave;
        } else {
          OPENMAINMENUFLAG = false;
          winmenu::CLEAREVENT();
        }
        break;
      case BLANK:
        // RUNFORM(EVENT.y), a click on a bookmark of the desktop: arrives with the forms menu.
        break;
      case F1: help_main(); break;
      case F3: calculator(); break;
      case F10: OPENMAINMENUFLAG = true; break;
      case LEFT: MAINMENUPOS = MAINMENUPOS == 1 ? 5 : MAINMENUPOS - 1; break;
      case RIGHT: MAINMENUPOS = MAINMENUPOS == 5 ? 1 : MAINMENUPOS + 1; break;
      default: break;
    }
    if (next == Next::Leave) break;
    if (next == Next::Again) {
      may_return = false;
      WLEVEL = 0;
      continue;
    }
    if (!may_return) EVENT.pending = false;
  }
  DRAWMAINMENU(false);
  // HELPCONTEXT := "UNKN": arrives with the help viewer.
}

}  // namespace tov::mmenu
