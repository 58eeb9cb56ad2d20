// Options (tov.opt), the run's status record G (tov.fl2), balance flags, colour schemes,
// month names and calendar arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/shortstring.h"

namespace tov::optflags {

// The status record, in memory as on file (tov.fl2, 38 bytes, little-endian).
struct GTYPE {
  std::int16_t PROGREGIM;   // 0: regime of the open screen
  std::int32_t CURDOC;      // 2: cursor position in the operations of the current month, from 1
  std::int16_t CURMONTH;    // 6: current month 1..12
  std::int16_t FIRSTMONTH;  // 8: reporting period, first month
  std::int16_t LASTMONTH;   // 10: reporting period, last month
  std::int16_t RULESLINE;   // 12: cursor line in the operation-type tree screen
  std::int16_t ACNTLINE;    // 14: cursor line in the accounts tree
  std::int16_t FORMSLINE;   // 16: cursor line in the forms menu
  std::int16_t YEAR;        // 18: working year
  std::uint8_t ACNTSWITCH;  // 20: accounts-tree display switch, 0 or 1
  ShortString<10> SPARE;    // 21: "@@@", not otherwise used
  std::int16_t PARAMINDEX;  // 32: current parameter index in the account editor
  std::int16_t FIRSTDAY;    // 34: reporting period, day of the first month
  std::int16_t LASTDAY;     // 36: reporting period, day of the last month
};
constexpr std::size_t G_FILE_SIZE = 38;

std::string encode_g(const GTYPE& g);                 // the 38-byte image
bool decode_g(const std::string& bytes, GTYPE& g);    // false when shorter than 38 bytes
bool g_fields_valid(const GTYPE& g);                  // every field within its range

using MonthNames = std::array<ShortString<10>, 13>;   // index 1..12
using MonthFlags = std::array<bool, 13>;              // index 1..12

// Options.
extern std::int32_t SCREENCOLOR;
extern bool STATICPROVMODE;
extern bool RULESPROTECTIONMODE;
extern bool CURRENTOPERATIONMODE;
extern bool EVERYCHECKMODE;
extern bool FASTFACTSMODE;
extern bool AUTOSAVINGMODE;
extern bool COMMANUMBERSMODE;
extern bool FULLACCURACYMODE;
extern bool FULLANALYSEMODE;
extern bool FULLGROUPMODE;
extern std::int32_t WNLANGUAGE;
extern bool SAVINGPERVDOCMODE;
extern bool QWERTMODE;
extern bool JCUKMODE;
extern std::int32_t BALLOONHELPMODE;
extern MonthFlags STOREFACTSFLAGS;
extern bool PSEUDOCOMPRESS;
extern bool SYNTAXCOLORMODE;
extern ShortString<12> USERNAMESTR;
extern ShortString<12> PREVUSERNAME;
extern bool INVERTFLAG;  // an option was changed in the options dialog

// Run state.
extern ShortString<255> WORKDIRNAME;
extern bool PROFILINGMODE;
extern GTYPE G;
extern std::int16_t OLD_PROG_REGIM;
extern bool LOADINGGFAILURE;
extern std::int16_t MONTH_;
extern std::int16_t TRUEMONTH_;
extern std::int16_t DAY_;
extern std::int16_t DAYOFWEEK_;
extern ShortString<30> DATE1;
extern ShortString<30> DATE2;
extern MonthFlags BALANCEFLAGS_;
extern bool NOBALANCE;
extern bool FIRSTDAYSTORED;
extern bool FREE_AT_FLAG;
extern std::int16_t NOT_FULL_MONTH;
extern std::array<std::uint16_t, 48> U;

extern const MonthNames RUSMONTH;
extern const MonthNames RUSMONTHI;
extern const MonthNames RUSMONTHR;
extern const MonthNames RUSMONTHF;
extern const std::array<ShortString<20>, 5> SCREENCOLORNAMES;    // index 1..4
extern const std::array<ShortString<15>, 4> BALLOONHELPSTRING;   // index 1..3

// The full name of a file of the work directory.
std::string workfile(std::string_view name);
// The program may create and replace files in the work directory.
bool workdir_writable();

// Module start: FREE_AT_FLAG is set.
void START_UNIT();
void INIT_OPTFLAGS_UNIT();
void LOADOPTIONF();
bool SAVEOPTIONF();  // false (after its message) when tov.opt could not be written
void INITG();
void LOADG();
void SAVEG();
void SAVESTATUS(bool quiet);
void SETPROGREGIM(std::int16_t regime);
void SETTRUEMONTHINTERVAL();
std::int32_t ABSDAY(std::int16_t day, std::int16_t month, std::int16_t year);
void ANTIABSDAY(std::int32_t n, std::int32_t& day, std::int32_t& month, std::int32_t& year);
std::int16_t MONTHLEN(std::int16_t month, std::int16_t year);
void CBF(std::int16_t month);
void CLEARBALANCEFLAGS();
void SETCOLORVARIANT();
void SETMONO1();
void SETMONO2();
void SETCOLOR1();
void SETCOLOR2();
void INVERT(bool& option);
// The dialog for the user name: an empty or blank name becomes "NOSTAMP", a name with a blank is
// asked again, Latin letters are upper-cased; Esc keeps the name as it was.
void ASKUSERNAMESTR();

}  // namespace tov::optflags

namespace tov::size {
extern std::int16_t NNN;      // screen lines per operation, 3..7
extern std::int16_t NNNPLUS;  // operations per screen page
// NNNPLUS from NNN and the screen offsets.
void SET_NNNPLUS();
}  // namespace tov::size
