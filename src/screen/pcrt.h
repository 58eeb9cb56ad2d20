// PCRT: the character screen of 80 x 32 cells, its keyboard and mouse, and the timing services.
// Every other module reaches the screen only through this interface. Coordinates are 1-based
// (column 1..80, row 1..32) unless a name says otherwise.
//
// Beneath it lies a ScreenDevice (screen/device.h): the real X11 window (X11Device) or the
// headless one (HeadlessDevice, screen/headless.h) that tests and tovrk-headless drive.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/keys.h"

namespace tov::pcrt {

class ScreenDevice;

constexpr int COLS = 80;
constexpr int ROWS = 32;
constexpr int CELL_W = 8;
constexpr int CELL_H = 16;
constexpr int IMAGE_W = COLS * CELL_W;   // 640
constexpr int IMAGE_H = ROWS * CELL_H;   // 512
constexpr int SCREEN_BYTES = COLS * ROWS * 2;  // 5120: code, attribute per cell, row-major
constexpr int IMAGE_BYTES = IMAGE_W * IMAGE_H;  // 327680
constexpr int FONT_BYTES = 256 * 16;
constexpr int GRAPH_TILES = 88;              // picture tiles for codes 65..152
constexpr int GRAPH_FIRST = 65;
constexpr int CUBE_BASE = 20;                // pixel values 20..235: colour of the 216-colour cube

// ---- Device selection -----------------------------------------------------------------------
// The device the screen runs on. Without a call, the first use makes an X11Device. A test or the
// headless runner installs a HeadlessDevice before the window is opened; the screen keeps a
// pointer only (the caller owns the device and keeps it alive while the screen uses it).
void USE_DEVICE(ScreenDevice* device);
ScreenDevice& device();
// Puts the whole screen back into its state before PSTARTX (window closed, memory cleared,
// keyboard, mouse, colours, window and cursor at their starting values). For tests.
void RESET_SCREEN();

// ---- Window and screen memory ---------------------------------------------------------------
std::int32_t PSTARTX();                 // opens the window (the device); returns 1
std::uint8_t* SCRMEMORYADDR();          // clears screen memory (0) and shadow (255); its address
void PSHOWER();                         // flush: the window shows what screen memory holds
void MNEMO(std::int32_t all);           // repaint from the pixel image: dirty cells / all cells
void MY_PIXEL(std::int32_t position, std::uint8_t value);  // pixel value at y*640+x, no repaint
void PAINT_CORNER(std::int32_t x, std::int32_t y, std::int32_t colour, std::int32_t border);
std::uint8_t* FONTADDR();               // the live text font, 256 glyphs x 16 bytes
bool X_ENABLED();                       // the window is open

// Read-only views for tools and tests.
const std::uint8_t* SCREEN_MEMORY();    // 5120 bytes
const std::uint8_t* PIXEL_IMAGE();      // 327680 pixel values
std::uint32_t PIXEL_RGB(std::uint8_t value);  // 0xRRGGBB of a pixel value in the active palette
const std::uint8_t* GRAPH_FONT();       // 88 tiles x 16 bytes

// ---- Colours -------------------------------------------------------------------------------
void SETPALETTE(std::int32_t variant);  // 1: palette 2; 2, 4: palette 1; 3: palette 0
std::int32_t ACTIVE_PALETTE();          // 0, 1 or 2
void TEXTCOLOR(std::uint8_t colour);
void TEXTBACKGROUND(std::uint8_t colour);
std::uint8_t TEXTATTR();

// ---- Text window, cursor and output -----------------------------------------------------------
void WINDOW(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void POTOXY(std::int32_t x, std::int32_t y);
std::int32_t WHEREX();
std::int32_t WHEREY();
void CLRSCR();
void CLREOL();
void PRITE(std::string_view text);      // CP866 bytes; stops at a 0 byte
void PRITEN(std::string_view text, std::int32_t width);
void PRITELN(std::string_view text);
void PRITELINE();
void PRITEI(std::int32_t value);
void PRITEIN(std::int32_t value, std::int32_t width);
void PRITEW(std::uint16_t value);
void PRITEWN(std::uint16_t value, std::int32_t width);
void PRITEDNM(double value, std::int32_t width, std::int32_t decimals);
extern bool CURSORENABLEDFLAG;          // the event wait shows the cursor only while set
void HIDECURSOR();
void SHOWCURSOR();
void INVERTCH();                        // the cell under the cursor with colours exchanged

// ---- Timing ---------------------------------------------------------------------------------
// Ticks per second of the clock behind the timing services, and its reading. The clock is the
// device's: real and monotonic on X11, virtual on the headless device.
extern std::uint64_t MHZ;
void mhz();                             // sets MHZ (no waiting: the clock's rate is known)
std::uint64_t msec();                   // milliseconds since the clock started
std::uint64_t TSC();                    // the clock in ticks (MHZ per second), for profiles
std::int32_t PTICKS();                  // msec div 18
void PDELAY(std::int32_t milliseconds);

// ---- X errors and a lost display ----------------------------------------------------------------
// The console dialogue that ends the run when the display is lost or reports an error: asks
// about unsaved changes on the terminal, saves the status record and ends the program.
void EEE();
void SET_EEE_ADR();                     // registers EEE as the device's error handler
using ErrorHandler = void (*)();
void SET_ERROR_HANDLER(ErrorHandler handler);  // tests may register their own
// Called by a device when its display is gone or reports an error.
void DISPLAY_LOST();

// Module start-up: registers EEE.
void START_UNIT();

// ---- Keyboard and mouse ---------------------------------------------------------------------
void XCHECKER();                        // one poll: 10 ms, then every queued event
void XCHECKER_BUSY();                   // the same poll without the idle 10 ms sleep
bool KEYPRESSED();
std::uint8_t READKEY();                 // 0 for an empty slot; 0 then scan code for extended keys
bool ISALTPRESSED();
bool ISCTRLPRESSED();
bool ISSHIFTPRESSED();                  // always false
std::int32_t PBUTTONSTATE();            // 1 when a button went down during the latest poll
std::int32_t PMOUSEX();                 // pointer cell, 1..80 (0 before the first event)
std::int32_t PMOUSEY();                 // 1..32
void SET_JCUK();                        // Russian layout: ЙЦУКЕН
void SET_QWER();                        // Russian layout: ЯВЕРТЫ

// The keyboard state the polls keep (lock states, typing mode, layout, the key slot).
KeyboardState& KEYBOARD();

// The program's one-byte key code of the pending key (call only when KEYPRESSED): used by the
// toolkit's SCANKEY. Extended keys give scan + 128 (F1 187, Up 200, Alt-1 232 ...).
std::uint8_t KEYCODE();

// ---- PNG -------------------------------------------------------------------------------------
// Writes the pixel image as a 640x512 RGB PNG in the active palette; false when it could not.
bool WRITE_SCREEN_PNG(const char* file_name);

}  // namespace tov::pcrt
