// The interpreter's contact with the user: questions in the form-questions window, and the
// keyboard poll for Esc while a form runs.
#include <charconv>
#include <cmath>
#include <string>

#include "forms/compunit.h"
#include "forms/compunit_run.h"
#include "frame/optflags.h"
#include "screen/pcrt.h"
#include "ui/intmouse.h"
#include "ui/winmenu.h"

namespace tov::compunit::run {

namespace {

// A number as the answer reads: optional sign, digits, a fraction, an exponent; nothing else.
bool parse_number(const std::string& s, double& v) {
  std::string_view t(s);
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}

}  // namespace

bool esc_pending() {
  if (!pcrt::X_ENABLED()) return false;
  pcrt::XCHECKER_BUSY();  // a running form is busy, not idle: no sleep
  if (!pcrt::KEYPRESSED()) return false;
  return winmenu::SCANKEY() == 27;  // an extended key is read as its two codes
}

void Machine::open_questions() {
  using optflags::U;
  winmenu::CREATEWIN(questions, 3, intmouse::V_U + 3, 78, intmouse::V_D + 22);
  winmenu::SETWINCOLOR(questions, U[17], U[18]);
  winmenu::SETWINFRAME(questions, 1);
  winmenu::SETWINHEAD(questions, TITLE_QUESTIONS, U[19], U[20]);
  winmenu::OPENWIN(questions, false);
  questions_open = true;
}

void Machine::close_questions() {
  if (!questions_open) return;
  winmenu::CLOSEWIN(questions);
  winmenu::KILLWIN(questions);
  questions_open = false;
}

// Asks for the value of a variable: the prompt and "? ", then a field to the end of the line.
// Enter gives the answer; Esc stops the run. The answer is a number when it reads as one (the
// typed text is kept too), otherwise a text.
bool Machine::question(PCMD_TYPE c) {
  RDTF = false;  // the time the user takes is not the form's
  if (!questions_open) open_questions();
  pcrt::POTOXY(1, pcrt::WHEREY());
  std::string prompt = c->TEXT ? *c->TEXT : std::string();
  prompt.append("? ");
  pcrt::PRITE(prompt);
  std::string answer;
  for (;;) {
    const int width = std::max(1, 74 - pcrt::WHEREX());
    const std::int32_t x = pcrt::WHEREX(), y = pcrt::WHEREY();
    winmenu::EDST(answer, static_cast<std::uint8_t>(width), false, false,
                  static_cast<std::int32_t>(answer.size()));
    const std::uint8_t key = winmenu::EVENT.key;
    if (key == 27 && !winmenu::EVENT.alt) return fail(MSG_ESC);
    if (key == 13 && !winmenu::EVENT.alt) break;
    // F1: HELP("ASKI"), the help viewer: arrives with it. Any other key goes on editing.
    pcrt::POTOXY(x, y);
  }
  if (answer.empty()) answer.push_back(' ');
  const std::string converted = winmenu::VPPP(answer);
  double number;
  const bool numeric = parse_number(converted, number);
  VARTYPE* var;
  if (c->C1 == '$') {
    var = &DOLLAR;
  } else {
    if (!VALIDVARNAME(c->C1, c->C2)) return fail(MSG_BAD_VARIABLE);
    var = &VARREF(c->C1, c->C2);
    var->ASSIGNED = true;
  }
  var->NUMBER = numeric ? number : TEXT_MARKER;
  var->TEXT = answer;
  pcrt::PRITELINE();
  return true;
}

}  // namespace tov::compunit::run
