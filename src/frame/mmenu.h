// Main menu and desktop; the working year and the enterprise label; the splash and about box,
// the resources window, the fatal balancing-error window and the way out of the program.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/shortstring.h"
#include "ui/winmenu.h"

namespace tov::mmenu {

extern ShortString<4> YEARSTRING_;  // the working year as text, prefix of operation file names
extern ShortString<28> E_LABEL;     // enterprise label from tov.lbl
extern bool NOINITFLAG;             // true until the first main-menu pass has loaded the data

// The menu bar and its state.
extern ShortString<80> MAINMENUSTR;          // the bar text, the product name ending at column 80
extern std::int32_t MAINMENUPOS;             // current bar item 1..5
extern std::array<std::int32_t, 11> MAINR;   // [1..10] the remembered line of each pull-down
extern std::int32_t MAINCRD;                 // column where the current bar item begins
extern bool OPENMAINMENUFLAG;                // the pull-down of the current item is open
extern std::int32_t WLEVEL;                  // screens opened from a main menu now running
extern std::int16_t DOCSNN, ACNTNN, RULENN, RPTSNN;  // nesting counters of the four screens
extern std::array<std::int32_t, 13> NDARR;   // [1..12] operation count of each month
extern winmenu::WINTYPE CPRWIN;              // the about box and the splash
extern winmenu::WINTYPE INFWIN;              // the resources window

// The version line of the splash and the about box, and the row of the key-hint line words of
// the desktop that the main menu answers to (F10-меню, F1-помощь, F3-калькулятоp).
extern const std::string_view VERSIONSTR;
std::int32_t hint_row();

// Sets the working year from the newest operation file (or today's year, at least 1993) and
// deletes the form profiles (*.prf).
void DETECT_YEAR();
// Reads the enterprise label from tov.lbl.
void DETECT_LABEL();

// Prepares the main menu (resources window, bar item 2, pull-down lines 1) and runs it as the
// top level; returns only through an exit path of the program.
void STARTMAINMENU();
// The menu loop. With may_return false it is the top level and never returns; with true (the F10
// menu of a screen) it returns on Esc or when an event is left pending for the caller.
void MAINMENU(bool may_return);
// The pull-down of "Документы": the four screens, the year line and the twelve month lines.
void BUILDDOCMENU(winmenu::MENUTYPE& menu);
// The resources window (program regime 9).
void RESOURCEINFO();
// The about box (mode 0: waits for one event, then closes) or the splash (mode 1: stays while
// the display is polled 150 times and is left on the screen for the desktop to cover).
void SHOWCOPRI(std::uint8_t mode);
// Fills the desktop below the button bar, unless it is already on the screen.
void DESKTOP();

// Asks about unsaved changes of the operation-type tree and the chart of accounts, saves them
// and the status record; with abort it then ends the program (exit status 0). A save that could
// not be made (a full disk, a work directory closed for writing) is reported and the program
// does not end: false, and the caller goes back to the main menu so that the user can free
// space and save again. True when everything asked for was saved.
bool SAVEANDEXIT(bool abort);
// The window of a balancing error in earlier operations; waits for one event.
void EXCEPTIONINFO();

// The one-line message of a menu entry or key whose screen is not connected in this build; the
// menu closes after it unless an Alt key is left for the menu.
void show_not_connected(std::string_view what);

}  // namespace tov::mmenu
