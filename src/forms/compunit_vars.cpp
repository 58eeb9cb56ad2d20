/*
 * Keeps the form variables in a table indexed by the two characters of their names and presets
 * those for dates and the period. V is the working table that the setters write; SAVE_VAR and
 * RESTORE_VAR keep one copy aside, while SELECTVAR1 and SELECTVAR2 exchange V with two parked
 * tables. DOLLAR follows the save and restore but not the selection.
 */
#include <memory>

#include "base/clock.h"
#include "forms/compunit.h"
#include "frame/optflags.h"

namespace tov::compunit {

VARTABLE V;
VARTABLE VAR1;
VARTABLE VAR2;
VARTYPE DOLLAR;
std::int16_t TRUEDAY_ = 0;

namespace {
// Kept aside by SAVE_VAR.
std::unique_ptr<VARTABLE> saved_table;
VARTYPE saved_dollar;

void clear_table(VARTABLE& t) {
  for (auto& row : t) row.fill(VARTYPE{});
}
}  // namespace

bool ISSUPERVALUE(double x) { return x > 3.14e27 && x < 3.15e27; }

bool VALIDVARNAME(char c1, char c2) { return c1 >= 'A' && c1 <= 'Z' && c2 >= '0' && c2 <= 'Z'; }

// There is no range check here, so names must pass VALIDVARNAME first. MF lands at V[12][22].
VARTYPE& VARREF(char c1, char c2) { return V[c1 - 'A'][c2 - '0']; }

void SETVARNUMBER(char c1, char c2, double value) {
  VARTYPE& v = VARREF(c1, c2);
  v.NUMBER = value;
  v.TEXT.clear();
  v.ASSIGNED = true;
}

void SETVARTEXT(char c1, char c2, std::string_view text) {
  VARTYPE& v = VARREF(c1, c2);
  v.NUMBER = TEXT_MARKER;
  v.TEXT = text;
  v.ASSIGNED = true;
}

void INIT_VAR() {
  using optflags::G;
  clear_table(V);
  DOLLAR = VARTYPE{};
  SETVARNUMBER('M', 'F', G.FIRSTMONTH);
  SETVARNUMBER('M', 'L', G.LASTMONTH);
  SETVARNUMBER('D', 'F', G.FIRSTDAY == 1 ? 0 : G.FIRSTDAY);
  // The month's own last day is stored as 0: in April 30 gives 0, while 29 stays 29.
  SETVARNUMBER('D', 'L', G.LASTDAY == optflags::MONTHLEN(G.LASTMONTH, G.YEAR) ? 0 : G.LASTDAY);
  SETVARNUMBER('D', 'C', optflags::DAY_);
  SETVARNUMBER('M', 'C', optflags::MONTH_);
  SETVARNUMBER('Y', 'C', G.YEAR);
  clock::Date today = clock::today();
  SETVARNUMBER('D', 'R', today.day);
  SETVARNUMBER('M', 'R', today.month);
  SETVARNUMBER('Y', 'R', today.year);
  SETVARNUMBER('W', 'R', today.weekday);
  TRUEDAY_ = static_cast<std::int16_t>(today.day);
}

void SAVE_VAR() {
  if (!saved_table) saved_table = std::make_unique<VARTABLE>();
  *saved_table = V;
  saved_dollar = DOLLAR;
  clear_table(V);
  DOLLAR = VARTYPE{};
}

void RESTORE_VAR() {
  if (saved_table) V = *saved_table;
  DOLLAR = saved_dollar;
}

// Valid only while table 2 is selected; a second call in a row would overwrite VAR2 with table 1.
void SELECTVAR1() {
  VAR2 = V;
  V = VAR1;
}

void SELECTVAR2() {
  VAR1 = V;
  V = VAR2;
}

void INIT_COMP_VARS() {
  INIT_VAR();
  VAR1 = V;
  VAR2 = V;
}

}  // namespace tov::compunit
