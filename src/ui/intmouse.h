// Mouse pointer, picture-code table and the vertical layout offsets of the screens.
#pragma once

#include <cstdint>

namespace tov::intmouse {

// Vertical layout offsets that screens add to their row positions.
extern std::int16_t V_D;  // initially -2; 1 while the editor runs in full-height mode
extern std::int16_t V_U;  // initially 4

// The picture tiles of the 13 buttons of the button bar (in the bar's order: Alt-2, Alt-3,
// Alt-8, Alt-5, Alt-6, F5, F6, F7, F8, F4, F3, F2, F1): for each, the codes of its 4 x 2 tiles,
// the top row left to right and then the bottom row, drawn with a foreground of 9..15.
extern const std::uint8_t BUTTON_PICTURES[13][8];

// The hover wait of the event wait: polls until a key or a click, showing balloon hints for
// the cell under the pointer meanwhile.
void SHOWMOUSE();
extern bool FIRSTSTATE;  // a button was down when the wait began
extern bool DRAGFLAG;    // the wait ended on a drag inside an open pull-down of the main menu

// Redraws the button bar after anything that may have covered it.
void RELOADSCREEN();

// The source glyphs of the balloon tails (codes 15, 19 and 20 of the font), 16 bytes each,
// for a tail pointing up and to the right; the balloons turn them for the other corners.
extern const std::uint8_t NOSECHARS[3][16];

// The mouse pointer and the screen offsets at their starting values. The pointer is the X
// window's own arrow; the program draws none of its own.
void INIT_INTMOUSE_UNIT();

}  // namespace tov::intmouse
