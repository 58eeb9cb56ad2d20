// The calculator: a window in which the user types an expression of the forms language and
// sees its value; F10 takes the value back to the field or menu it was opened from.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/cp866.h"
#include "forms/compunit.h"
#include "frame/optflags.h"
#include "screen/pcrt.h"
#include "ui/intmouse.h"
#include "ui/winmenu.h"

namespace tov::winmenu {

namespace {

constexpr auto CALC_TITLE = "Калькулятоp"_866;
constexpr auto CALC_RESULT = "Результат: "_866;
constexpr auto CALC_OVERFLOW = "пеpеполнение"_866;
constexpr auto HELP_WORD = "F1-помощь"_866;
constexpr auto ESC_WORD = "Esc-выход"_866;
constexpr auto F10_WORD = "F10-выход"_866;
// The key-hint line while the calculator is open: the words a click can take.
constexpr auto CALC_HINTS = " \\F\\1-помощь   \\E\\s\\c-выход   \\F\\1\\0-выход   \\Enter-вычислить"_866;

// A value as the calculator shows it: fixed point with 22 decimals in 33 columns, the trailing
// zero decimals blanked.
std::string number_text(double value) {
  std::string s = fixed_text(value, 33, 22);
  STRIPNUMSTR(s);
  return s;
}

std::string trimmed(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

void result_colours() {
  pcrt::TEXTCOLOR(static_cast<std::uint8_t>(optflags::U[11]));
  pcrt::TEXTBACKGROUND(static_cast<std::uint8_t>(optflags::U[12]));
}

// One evaluation: the value, or the error text with the column it points at (0-based).
struct Outcome {
  double value = 0;
  std::string error;
  std::int32_t column = 0;
  bool empty = false;
};

Outcome evaluate(const std::string& expression) {
  Outcome r;
  if (EMPTYS(expression)) {
    r.empty = true;
    return r;
  }
  compunit::EVAL_EXPR(expression);
  if (compunit::failed()) {
    r.error = compunit::COMP_ERR.str();
    r.column = std::max(0, compunit::COMP_ERR_POS - 1);
  } else if (std::fabs(compunit::EXPR_VALUE) > 1e18) {
    r.error = CALC_OVERFLOW;
  } else {
    r.value = compunit::EXPR_VALUE;
  }
  compunit::COMP_ERR.clear();
  return r;
}

void show_outcome(const Outcome& r) {
  result_colours();
  pcrt::POTOXY(12, 2);
  pcrt::CLREOL();
  std::string shown = !r.error.empty() ? r.error.substr(0, 43) : r.empty ? std::string() : number_text(r.value);
  pcrt::PRITE(shown);
  LASTCALCSTRING = STRIPSTR(shown);
}

// The calculator window once: its ending key (27 also for an alt key, which is left pending;
// 196 with the value in computed; 200 or 208 to move the window).
std::uint8_t calculator_window(std::string& expression, double& computed) {
  using optflags::U;
  YCALC = std::clamp<std::int32_t>(YCALC, intmouse::V_U + 2, 21);
  WINTYPE w;
  CREATEWIN(w, XCALC - 5, YCALC, XCALC + 51, YCALC + 3);
  SETWINFRAME(w, 4);
  SETWINCOLOR(w, U[17], U[18]);
  SETWINHEAD(w, CALC_TITLE, U[19], U[20]);
  OPENWIN(w, false);
  computed = 0;
  std::int32_t cursor = 0;
  std::uint8_t key = 13;  // the first round evaluates the start text at once
  bool first = true;
  for (;;) {
    result_colours();
    pcrt::POTOXY(1, 2);
    pcrt::PRITE(CALC_RESULT);
    if (!first) {
      pcrt::POTOXY(1, 1);
      EDST(expression, 55, false, true, cursor);
      key = EVENT.key;
      if (EVENT.alt) {
        EVENT.pending = true;
        key = 27;
        break;
      }
      if (key == 27) break;
      if (key == 187 || (key == 0 && EVENT.word == HELP_WORD)) {
        // HELP("CALC"), the help viewer: arrives with it.
        continue;
      }
      if (key == 0 && EVENT.word == ESC_WORD) {
        key = 27;
        break;
      }
    }
    first = false;
    const Outcome r = evaluate(expression);
    show_outcome(r);
    if (key == 200 || key == 208) break;
    if (!r.error.empty()) {
      cursor = r.column;
      continue;
    }
    cursor = static_cast<std::int32_t>(expression.size());
    if (key == 196 || (key == 0 && EVENT.word == F10_WORD)) {
      computed = r.value;
      key = 196;
      EVENT.key = 196;  // a click on F10-выход counts as F10 for the caller
      break;
    }
  }
  CLOSEWIN(w);
  KILLWIN(w);
  return key;
}

}  // namespace

double CALC(double start) {
  INSIDECALCFLAG = true;
  SAVEBMENUBUFTYPE hints;
  SAVEBMENU(hints);
  BMENU(CALC_HINTS);
  std::string expression = std::fabs(start) < 1e-20 ? std::string() : trimmed(number_text(start));
  double computed = 0;
  std::uint8_t key;
  for (;;) {
    key = calculator_window(expression, computed);
    if (key == 208) ++YCALC;
    else if (key == 200) --YCALC;
    else break;
  }
  compunit::COMP_ERR.clear();
  RESTOREBMENU(hints);
  INSIDECALCFLAG = false;
  return key == 196 ? computed : start;
}

}  // namespace tov::winmenu
