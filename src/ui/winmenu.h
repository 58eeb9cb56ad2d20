// The window toolkit: framed windows over saved screen contents, screen cells and regions, the
// event wait, pull-down menus, messages and questions, the fatal paths, the line editor and
// value prompts, and the string, number and file helpers every module uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/exit.h"
#include "base/shortstring.h"

namespace tov::winmenu {

using WINHEAD = ShortString<60>;

// One window. The rectangle includes the frame; the save buffer keeps the screen under it,
// one row below and two columns to the right (room for a shadow).
struct WINTYPE {
  std::int32_t cur_x = 1, cur_y = 1;  // the cursor inside the window while another is on top
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::int32_t text_color = 7;
  std::int32_t background = 0;
  std::int32_t frame = 0;          // 0 none, 3 blank, 4 raised
  std::uint16_t head_attr = 0;     // title attribute << 8
  std::uint16_t win_attr = 0;      // window attribute << 8
  std::int32_t save_size = 0;      // bytes
  std::vector<std::uint16_t> save; // the cells under the window while it is open
  WINHEAD head;
  std::int32_t head_fg = 7;
  std::int32_t head_bg = 0;
  std::int32_t lift = 1;           // row offset of the scroll thumb
  WINTYPE* prev = nullptr;         // the window that was on top when this one opened
};

// The event record: one key or click.
struct EVENTTYPE {
  std::uint8_t key = 32;  // key code; 0 a mouse event; 27 a click on a close box
  ShortString<255> word;  // the word under the pointer of a click
  std::int32_t x = 0, y = 0;
  bool alt = false, ctrl = false, shift = false;
  bool pending = false;   // the next WAITEVENT returns this record again at once
  bool bottom = false;    // the click was on row 32
  ShortString<255> typed;
};

using MENULINE = ShortString<45>;
using MENUTYPE = std::array<MENULINE, 23>;
using SAVEBMENUBUFTYPE = std::array<std::uint16_t, 80>;
using CHARARR = std::array<std::uint8_t, 256>;

// ---- Module state -------------------------------------------------------------------------

extern WINTYPE* LASTWINPTR;
extern WINTYPE THEFIRSTWINDOW;
extern std::int32_t WINX1, WINY1, WINX2, WINY2;
extern std::int32_t LASTWHEREX, LASTWHEREY;
extern std::uint8_t* SCRMEMORY;  // 80 x 32 cells of two bytes: character, attribute
extern bool EGA_VGA;
extern std::int32_t CHARSIZEH;
extern ShortString<80> ERRORTEXT;
extern bool DESKTOPPRESENT;
extern bool MOUSEINST;

extern EVENTTYPE EVENT;
extern EVENTTYPE OLDEVENT;
extern MENUTYPE MN;
extern std::uint8_t BUTTONSTATE;
extern std::int16_t MOUSEX, MOUSEY;

extern bool INSIDEMENUFLAG;
extern bool INSIDEMENUCASFLAG;
extern bool INSIDECALCFLAG;
extern bool INSIDEEDLINEFLAG;
extern bool INSIDEASKFLAG;
extern bool INSIDEMSGFLAG;
extern bool AREYOUSUREFLAG;
extern bool FIRSTED;
extern bool LASTF4;
extern std::int32_t MENUX1, MENUY1, MENUX2, MENUY2;

// Flags of the screens built on the toolkit, which the windows, the event wait and the hints
// read: each screen sets its flag while it runs.
extern bool INSIDEMAINMENUFLAG;  // a pull-down or the options dialog of the main menu is shown
extern bool INSIDEHELPFLAG;      // the help viewer is open
extern bool INSIDEALFAFLAG;      // the alphabetic subaccount selection is open
extern bool INSIDEOPTIONSFLAG;   // the options dialog's own menu is open
extern bool INSIDEPROFILEFLAG;   // the command profile is shown
extern bool INSIDECOPRIFLAG;     // the about window is shown

extern ShortString<40> LASTCALCSTRING;
extern double CALCVALUE;
extern std::int32_t XCALC, YCALC;

// Module start: the menu-line buffer, the tick rate and the keyboard layout.
void START_UNIT();
// Opens the window and the character screen and puts the window stack at its root.
void INIT_WINMENU_UNIT();

// ---- Windows ------------------------------------------------------------------------------

void CREATEWIN(WINTYPE& w, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void SETWINCOLOR(WINTYPE& w, std::int32_t text_color, std::int32_t background);
void SETWINHEAD(WINTYPE& w, std::string_view title, std::int32_t fg, std::int32_t bg);
void SETWINFRAME(WINTYPE& w, std::int32_t kind);
void OPENWIN(WINTYPE& w, bool lift);
void SLCTWIN(WINTYPE& w);
void CLOSEWIN(WINTYPE& w);
void KILLWIN(WINTYPE& w);
void SETWINLIFT(WINTYPE& w, double fraction);
void WIN(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void FK(std::uint8_t x, std::uint8_t y);
void ANTIFK();

// ---- Cells and regions --------------------------------------------------------------------

inline std::uint16_t cell(std::uint8_t ch, std::uint8_t attr) {
  return static_cast<std::uint16_t>(ch | (attr << 8));
}
// background * 16 + foreground from two colour-set entries.
std::uint8_t attr_of(int fg_entry, int bg_entry);

void OUTWORD(std::int32_t x, std::int32_t y, std::uint16_t word);
void OUTSCRCH(std::int32_t x, std::int32_t y, std::uint8_t ch);
std::uint8_t SCRCH(std::int32_t x, std::int32_t y);
std::uint8_t SCRATTRB(std::int32_t x, std::int32_t y);
void FILLSCREEN(std::uint16_t word, std::int32_t first, std::int32_t last);
void CLEAROLDINFOMESSAGE();
void SAVEANDCLEARFORMKNOBSAREA();
void RESTOREFORMKNOBSAREA();
void DISABLECURSOR();
void ENABLECURSOR();
void BEEP();
void MYDELAY(std::int32_t ms);

// The character screen is open: the toolkit draws and waits only then. Without it, messages
// and the fatal texts go to standard error.
bool screen_open();

// ---- Termination and resources ------------------------------------------------------------

// Clears the screen, shows the text and ends the program with the status: the fatal one unless
// the caller says this is the normal way out (save and exit, restart after an option change).
[[noreturn]] void ABORT(std::string_view text, int status = EXIT_FATAL);
void MEMCHK_(std::int64_t size, bool fatal);
bool EXISTFILE(std::string_view name);
void ABSRENAME(std::string_view old_name, std::string_view new_name);

// ---- Strings and numbers ------------------------------------------------------------------

std::string UPCASESTR(std::string_view s);
char LOCASE(char c);
bool EQSTRLAT(std::string_view a, std::string_view b);
bool EQSTR(std::string_view a, std::string_view b);
bool GTS(std::string_view a, std::string_view b);
std::string VPPP(std::string_view s);
ShortString<20> ALIGNSTR(std::string_view s, std::int32_t width);
std::string FST(double value, std::int32_t width, std::int32_t decimals);
std::string NUMSTR(std::int32_t n);
std::string CONSTSTR(char c, std::int32_t count);
bool EMPTYS(std::string_view s);
void TRUNCSTR(std::string& s);
std::string STRIPSTR(std::string_view s);
std::string STRIPFUN(std::string_view s);
void STRIPNUMSTR(std::string& s);
std::int32_t LENWITHOUTZ(std::string_view s);
std::string EXTMENUSTR(std::string_view s);
std::int32_t IF4GB(std::int32_t n);
std::int32_t MIN(std::int32_t a, std::int32_t b);
std::int32_t MAX(std::int32_t a, std::int32_t b);
bool RNULL(double x);

// The one rounding of amounts for every screen and report (src/base/decimal.h).
using tov::fixed_text;

// ---- Event wait, key-hint line, menus, messages -------------------------------------------

std::uint8_t SCANKEY();
void WHEREMOUSE();
void WAITEVENT();
void CLEAREVENT();
void BMENU(std::string_view text);
void BMENUN(std::string_view text);
void BMENUO(std::string_view text, std::int32_t offset);
void SAVEBMENU(SAVEBMENUBUFTYPE& buf);
void RESTOREBMENU(const SAVEBMENUBUFTYPE& buf);
void INITMENU(MENUTYPE& menu);
void OPENMENU(MENUTYPE& menu, std::string_view title, std::int32_t x, std::int32_t y,
              std::int32_t& position, bool months, std::int32_t kind);
void UMENU(std::string_view text, std::int32_t item, std::int32_t& start, bool highlight);
void MSG(std::string_view text);
void NMSG(std::string_view text, std::int32_t n);
bool AREYOUSURE(std::string_view question);
void IOCHECK(std::int32_t place);
[[noreturn]] void FATALERR(std::string_view text);
std::int32_t MENUPRINTER();

// The open pull-down is in months mode (the documents menu of the main menu).
bool months_menu_open();

// The word under the pointer at (x, y): bounded by the cell codes 0, 32, B3h and BAh.
std::string word_at(std::int32_t x, std::int32_t y);

// ---- Line editor and value prompts --------------------------------------------------------

void EDLINE(std::string& text, std::uint8_t width, std::uint8_t x, std::uint8_t y,
            const CHARARR& typed, const CHARARR& terminators, bool display_only,
            std::int32_t cursor);
void EDST(std::string& text, std::uint8_t width, bool display_only, bool first_clears,
          std::int32_t cursor);
void EDINTLN(std::string& text, std::uint8_t width);
void EDREALLN(std::string& text, std::uint8_t width);
void EDINT(std::int32_t& value, std::uint8_t width);
void EDSHORTINT(std::int8_t& value, std::uint8_t width);
void EDREAL(double& value, std::uint8_t width, std::int32_t decimals);
void ASKSTRINGVALUE(std::string_view prompt, std::string& text, std::uint8_t width);
void ASKREALVALUE(std::string_view prompt, double& value, double decimals);
// The calculator: the value computed when it is left with F10 (EVENT.key is then 196), the start
// value otherwise. Its last shown result stays in LASTCALCSTRING.
double CALC(double start);

}  // namespace tov::winmenu
