// Windows over saved screen contents, screen cells and regions, the toolkit's start-up and the
// end of the program.
#include <cmath>
#include <cstdio>

#include "base/exit.h"
#include "base/fileio.h"
#include "frame/optflags.h"
#include "screen/pcrt.h"
#include "ui/clnd2.h"
#include "ui/winmenu.h"

namespace tov::winmenu {

// Top of the chain of open windows, linked through prev. The chain holds the addresses of the
// callers' own WINTYPE objects, so a window must stay alive and unmoved until it is closed.
WINTYPE* LASTWINPTR = nullptr;
WINTYPE THEFIRSTWINDOW;
// The text area last set through WIN, in screen coordinates from 1, both ends included. FK leaves
// it alone so that ANTIFK can return to it.
std::int32_t WINX1 = 1, WINY1 = 1, WINX2 = 80, WINY2 = 32;
std::int32_t LASTWHEREX = 1, LASTWHEREY = 1;
// 80 by 32 cells of two bytes, the character and then its attribute. It is null until
// INIT_WINMENU_UNIT, so the public cell functions test it first.
std::uint8_t* SCRMEMORY = nullptr;
bool EGA_VGA = false;
std::int32_t CHARSIZEH = 16;
ShortString<80> ERRORTEXT;
bool DESKTOPPRESENT = false;
bool MOUSEINST = false;

bool INSIDEMAINMENUFLAG = false;
bool INSIDEHELPFLAG = false;
bool INSIDEALFAFLAG = false;
bool INSIDEOPTIONSFLAG = false;
bool INSIDEPROFILEFLAG = false;
bool INSIDECOPRIFLAG = false;

namespace {

// Frame pieces by kind: top-left, top-right, bottom-right, bottom-left, top, left, right, bottom.
constexpr std::uint8_t BLANK_FRAME[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
constexpr std::uint8_t RAISED_FRAME[8] = {0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0x06, 0xCF, 0xD0};
constexpr std::uint8_t SCROLL_TRACK = 0xB0, SCROLL_THUMB = 0xFE, ARROW_UP = 0x1E, ARROW_DOWN = 0x1F;
constexpr std::uint8_t CLOSE_LEFT = 0xD6, CLOSE_RIGHT = 0xD7;

// Holds one copy of rows 29 to 31; a second save before the restore replaces the first.
std::array<std::array<std::uint16_t, 80>, 3> formknobs_rows{};

bool on_screen(std::int32_t x, std::int32_t y) { return x >= 1 && x <= 80 && y >= 1 && y <= 32; }

// Cell (1,1) is at 0, (2,2) at 162 and (80,32) at 5118. Nothing is checked here or in read_cell
// and write_cell: callers make sure that the cell is on the screen and the memory exists.
std::size_t offset(std::int32_t x, std::int32_t y) {
  return static_cast<std::size_t>((y - 1) * 80 + (x - 1)) * 2;
}

std::uint16_t read_cell(std::int32_t x, std::int32_t y) {
  std::size_t o = offset(x, y);
  return static_cast<std::uint16_t>(SCRMEMORY[o] | (SCRMEMORY[o + 1] << 8));
}

void write_cell(std::int32_t x, std::int32_t y, std::uint16_t w) {
  std::size_t o = offset(x, y);
  SCRMEMORY[o] = static_cast<std::uint8_t>(w & 0xFF);
  SCRMEMORY[o + 1] = static_cast<std::uint8_t>(w >> 8);
}

// Visits the cells a window saves: its rows and the row below, its columns and two more.
template <class F>
void for_saved_cells(const WINTYPE& w, F f) {
  // The index advances only for cells on the screen, so saving and restoring match only while the
  // window's coordinates stay the same. For x1 = 70 and x2 = 80 the columns 81 and 82 are skipped
  // and take no place in the buffer.
  std::size_t i = 0;
  for (std::int32_t y = w.y1; y <= w.y2 + 1; ++y)
    for (std::int32_t x = w.x1; x <= w.x2 + 2; ++x)
      if (on_screen(x, y)) f(x, y, i++);
}

std::size_t saved_cell_count(const WINTYPE& w) {
  std::size_t n = 0;
  for_saved_cells(w, [&](std::int32_t, std::int32_t, std::size_t) { ++n; });
  return n;
}

void draw_frame(WINTYPE& w, bool lift) {
  const std::uint8_t* k = w.frame == 3 ? BLANK_FRAME : RAISED_FRAME;
  std::uint16_t a_win = w.win_attr;
  std::uint16_t a_head = w.head_attr;
  // Like win_attr and head_attr, this attribute sits in the high byte, so a frame character can be
  // joined to it with a plain OR. The edge has the window's background with the heading's
  // background as its ink.
  std::uint16_t a_edge = static_cast<std::uint16_t>((w.background * 16 + w.head_bg) << 8);
  bool titled = !w.head.empty();
  bool title_bar = w.frame == 3 || titled;

  std::uint16_t top = title_bar ? a_head : a_win;
  OUTWORD(w.x1, w.y1, static_cast<std::uint16_t>((title_bar ? ' ' : k[0]) | top));
  OUTWORD(w.x2, w.y1, static_cast<std::uint16_t>((title_bar ? ' ' : k[1]) | top));
  for (std::int32_t x = w.x1 + 1; x <= w.x2 - 1; ++x)
    OUTWORD(x, w.y1, static_cast<std::uint16_t>((title_bar ? ' ' : k[4]) | top));

  std::uint16_t bottom = w.frame == 3 ? a_head : titled ? a_edge : a_win;
  // The corners run clockwise in the frame tables, so the bottom left one is piece 3 and the
  // bottom right one piece 2.
  OUTWORD(w.x1, w.y2, static_cast<std::uint16_t>(k[3] | bottom));
  OUTWORD(w.x2, w.y2, static_cast<std::uint16_t>(k[2] | bottom));
  for (std::int32_t x = w.x1 + 1; x <= w.x2 - 1; ++x) OUTWORD(x, w.y2, static_cast<std::uint16_t>(k[7] | bottom));

  for (std::int32_t y = w.y1 + 1; y <= w.y2 - 1; ++y) {
    OUTWORD(w.x1, y, static_cast<std::uint16_t>(k[5] | a_edge));
    OUTWORD(w.x2, y, lift ? static_cast<std::uint16_t>(SCROLL_TRACK | a_head) : static_cast<std::uint16_t>(k[6] | a_edge));
  }
  // The arrows replace the first and last cells of the track drawn just above, so they must come
  // after it.
  if (lift) {
    OUTWORD(w.x2, w.y1 + 1, static_cast<std::uint16_t>(ARROW_UP | a_win));
    OUTWORD(w.x2, w.y2 - 1, static_cast<std::uint16_t>(ARROW_DOWN | a_win));
  }

  // The same condition as close_box_works in the event code: the box is drawn only in the states
  // where a click on it can act as Esc. Change the two together.
  bool close_box_here = !INSIDEMAINMENUFLAG || INSIDEHELPFLAG || INSIDECALCFLAG;
  if (close_box_here && (INSIDEMENUFLAG || w.frame == 3 || titled)) {
    // A frame of kind 3 at the left edge of the screen has its box one column further in, still
    // within the four columns that on_close_box accepts.
    std::int32_t cx = w.frame == 3 && w.x1 <= 1 ? 2 : w.x1;
    OUTWORD(cx, w.y1, static_cast<std::uint16_t>(CLOSE_LEFT | a_head));
    OUTWORD(cx + 1, w.y1, static_cast<std::uint16_t>(CLOSE_RIGHT | a_head));
  }

  if (titled) {
    // The title is centred on the top row and kept inside the window.
    std::string title = w.head.str();
    std::int32_t room = w.x2 - w.x1 - 1;
    if (room < 0) room = 0;
    if (static_cast<std::int32_t>(title.size()) > room) title.resize(room);
    // With x1 = 10, x2 = 30 and a title of 6 characters the start is 10 + 10 - 3 = 17. The two
    // tests below move a long title back between the corners.
    std::int32_t col = w.x1 + (w.x2 - w.x1) / 2 - static_cast<std::int32_t>(w.head.size()) / 2;
    if (col < w.x1 + 1) col = w.x1 + 1;
    if (col + static_cast<std::int32_t>(title.size()) - 1 > w.x2 - 1) col = w.x2 - static_cast<std::int32_t>(title.size());
    std::uint8_t attr = static_cast<std::uint8_t>(w.head_bg * 16 + w.head_fg);
    for (std::size_t i = 0; i < title.size(); ++i)
      OUTWORD(col + static_cast<std::int32_t>(i), w.y1, cell(static_cast<std::uint8_t>(title[i]), attr));
  }
}

}  // namespace

bool screen_open() { return SCRMEMORY && pcrt::X_ENABLED(); }

// The arguments are indexes into the colour table optflags::U, not colours. Ink 7 on background 1
// gives 1 * 16 + 7 = 23.
std::uint8_t attr_of(int fg_entry, int bg_entry) {
  return static_cast<std::uint8_t>((optflags::U[bg_entry] & 15) * 16 + (optflags::U[fg_entry] & 15));
}

void START_UNIT() {
  INITMENU(MN);
  pcrt::mhz();
  pcrt::SET_JCUK();
}

// The screen version of a failed file check: the message, then the end of the program.
void screen_io_failure(int place, int code) { FATALERR(fio::io_error_text(place, code)); }

void INIT_WINMENU_UNIT() {
  pcrt::PSTARTX();
  // The screen memory address is asked for only after PSTARTX has started the screen.
  SCRMEMORY = pcrt::SCRMEMORYADDR();
  EGA_VGA = true;
  CHARSIZEH = 16;
  CREATEWIN(THEFIRSTWINDOW, 1, 1, 2, 2);
  // CREATEWIN leaves prev alone, so the end of the chain is set here. CLOSEWIN and KILLWIN take a
  // null prev to mean that there is no window to go back to.
  THEFIRSTWINDOW.prev = nullptr;
  LASTWINPTR = &THEFIRSTWINDOW;
  MOUSEINST = true;
  CLEAREVENT();
  // Installed last, because the handler shows its message through the screen memory and the event
  // record prepared above.
  fio::set_fatal_io_handler(screen_io_failure);
}

// ---- Windows ------------------------------------------------------------------------------

void CREATEWIN(WINTYPE& w, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  w.cur_x = 1;
  w.cur_y = 1;
  w.x1 = x1;
  w.y1 = y1;
  w.x2 = x2;
  w.y2 = y2;
  w.text_color = 7;
  w.background = 0;
  // With kind 0 OPENWIN saves the cells but paints nothing; SETWINFRAME must be called first for a
  // visible window.
  w.frame = 0;
  w.head.clear();
  w.head_fg = 7;
  w.head_bg = 0;
  w.lift = 1;
  std::int32_t cols = x2 - x1 + 4, rows = y2 - y1 + 4;
  // save_size is in bytes and save holds 16-bit cells, hence the halving below. The root window,
  // 1,1 to 2,2, gets 5 * 5 * 2 = 50 bytes, or 25 cells, of which for_saved_cells uses 12.
  w.save_size = cols > 0 && rows > 0 ? cols * rows * 2 : 0;
  w.save.assign(static_cast<std::size_t>(w.save_size / 2), 0);
}

void SETWINCOLOR(WINTYPE& w, std::int32_t text_color, std::int32_t background) {
  w.text_color = text_color & 15;
  w.background = background & 15;
  w.win_attr = static_cast<std::uint16_t>((w.background * 16 + w.text_color) << 8);
  // The heading gets the window's colours reversed, so this call undoes the colours of an earlier
  // SETWINHEAD: call it first. Text 14 on background 1 gives win_attr 0x1E00 and head_attr 0xE100.
  w.head_fg = w.background;
  w.head_bg = w.text_color;
  w.head_attr = static_cast<std::uint16_t>((w.head_bg * 16 + w.head_fg) << 8);
}

void SETWINHEAD(WINTYPE& w, std::string_view title, std::int32_t fg, std::int32_t bg) {
  w.head = title;
  w.head_fg = fg & 15;
  w.head_bg = bg & 15;
  w.head_attr = static_cast<std::uint16_t>((w.head_bg * 16 + w.head_fg) << 8);
}

void SETWINFRAME(WINTYPE& w, std::int32_t kind) { w.frame = kind == 3 ? 3 : 4; }

void OPENWIN(WINTYPE& w, bool lift) {
  // Any window opened outside the main menu, calendar, calculator and help marks the desktop as
  // gone, which also changes the row MSG writes on.
  if (!INSIDEMAINMENUFLAG && !clnd2::INSIDECALENDARFLAG && !INSIDECALCFLAG && !INSIDEHELPFLAG)
    DESKTOPPRESENT = false;
  w.prev = LASTWINPTR;
  LASTWINPTR = &w;
  // The cursor of the window below is stored before WIN moves the text area; SLCTWIN puts it back
  // when this window closes.
  if (w.prev) {
    w.prev->cur_x = pcrt::WHEREX();
    w.prev->cur_y = pcrt::WHEREY();
  }
  // The cells must be saved before the clearing and the frame below, or CLOSEWIN would bring back
  // the window itself. The buffer grows here if it was released by KILLWIN or the coordinates were
  // widened.
  std::size_t needed = saved_cell_count(w);
  if (w.save.size() < needed) w.save.resize(needed);
  for_saved_cells(w, [&](std::int32_t x, std::int32_t y, std::size_t i) { w.save[i] = read_cell(x, y); });
  w.cur_x = 1;
  w.cur_y = 1;
  WIN(w.x1 + 1, w.y1 + 1, w.x2 - 1, w.y2 - 1);
  if (w.frame != 0) {
    pcrt::TEXTCOLOR(static_cast<std::uint8_t>(w.text_color));
    pcrt::TEXTBACKGROUND(static_cast<std::uint8_t>(w.background));
    // Without an interior WIN falls back to a single column or row, and clearing that would wipe
    // cells that are not the window's inside.
    if (w.x2 - w.x1 >= 2 && w.y2 - w.y1 >= 2) pcrt::CLRSCR();
    draw_frame(w, lift);
  }
  SLCTWIN(w);
}

void SLCTWIN(WINTYPE& w) {
  // A window without an interior (the root window) gives the whole screen to text.
  if (w.x2 - w.x1 < 2 || w.y2 - w.y1 < 2)
    WIN(1, 1, 80, 32);
  else
    WIN(w.x1 + 1, w.y1 + 1, w.x2 - 1, w.y2 - 1);
  pcrt::POTOXY(w.cur_x, w.cur_y);
  pcrt::TEXTCOLOR(static_cast<std::uint8_t>(w.text_color));
  pcrt::TEXTBACKGROUND(static_cast<std::uint8_t>(w.background));
}

void CLOSEWIN(WINTYPE& w) {
  // Windows are closed in the reverse order of opening: each one puts back what was under it at
  // that time. After KILLWIN the buffer is empty and this test keeps it from being read.
  if (w.save.size() >= saved_cell_count(w))
    for_saved_cells(w, [&](std::int32_t x, std::int32_t y, std::size_t i) { write_cell(x, y, w.save[i]); });
  if (w.prev) {
    LASTWINPTR = w.prev;
    SLCTWIN(*w.prev);
  }
  pcrt::PSHOWER();
}

void KILLWIN(WINTYPE& w) {
  // CLOSEWIN leaves prev set, so the window below is selected once more. Call this right after
  // CLOSEWIN, as OPENMENU does: later it would drop windows opened since from the chain.
  if (w.prev) {
    LASTWINPTR = w.prev;
    SLCTWIN(*w.prev);
  }
  if (w.save_size != 0) {
    w.save.clear();
    w.save.shrink_to_fit();
  }
}

void SETWINLIFT(WINTYPE& w, double fraction) {
  // Written as a negation so that a NaN also becomes 0.
  if (!(fraction >= 0)) fraction = 0;
  if (fraction > 1) fraction = 1;
  // The thumb moves between the arrows, from row y1 + 2 to y2 - 2. For y1 = 5 and y2 = 15 a
  // fraction of 0.5 gives 3, row 10, and 1 gives 6, row 13.
  std::int32_t next = static_cast<std::int32_t>(std::trunc((w.y2 - w.y1 - 4) * fraction));
  // The old thumb is wiped before the new one is drawn; in the other order a thumb that has not
  // moved would vanish.
  OUTWORD(w.x2, w.y1 + 2 + w.lift, static_cast<std::uint16_t>(SCROLL_TRACK | w.head_attr));
  OUTWORD(w.x2, w.y1 + 2 + next, static_cast<std::uint16_t>(SCROLL_THUMB | w.head_attr));
  w.lift = next;
}

void WIN(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // Kept on the screen: a window partly outside writes its text only where it is visible.
  x1 = MAX(x1, 1);
  y1 = MAX(y1, 1);
  x2 = MIN(x2, 80);
  y2 = MIN(y2, 32);
  // An area turned inside out or wholly off the screen shrinks to one column: 85 to 90 becomes 80
  // to 80. The rows are treated the same way.
  if (x2 < x1) x2 = x1 = MIN(x1, 80);
  if (y2 < y1) y2 = y1 = MIN(y1, 32);
  WINX1 = x1;
  WINY1 = y1;
  WINX2 = x2;
  WINY2 = y2;
  pcrt::WINDOW(x1, y1, x2, y2);
}

// Opens the whole screen to text for a moment, until ANTIFK. There is one saved cursor position,
// so the pairs cannot be nested, and WIN must not be called between them if the old area is to
// return.
void FK(std::uint8_t x, std::uint8_t y) {
  LASTWHEREX = pcrt::WHEREX();
  LASTWHEREY = pcrt::WHEREY();
  pcrt::WINDOW(1, 1, 80, 32);
  pcrt::POTOXY(x, y);
}

void ANTIFK() {
  // The area comes back before the cursor, because the saved position is relative to it.
  pcrt::WINDOW(WINX1, WINY1, WINX2, WINY2);
  pcrt::POTOXY(LASTWHEREX, LASTWHEREY);
}

// ---- Cells and regions --------------------------------------------------------------------

void OUTWORD(std::int32_t x, std::int32_t y, std::uint16_t word) {
  if (!on_screen(x, y) || !SCRMEMORY) return;
  write_cell(x, y, word);
  pcrt::PSHOWER();
}

void OUTSCRCH(std::int32_t x, std::int32_t y, std::uint8_t ch) {
  if (!on_screen(x, y) || !SCRMEMORY) return;
  // Only the character changes; the cell keeps its colours.
  SCRMEMORY[offset(x, y)] = ch;
  pcrt::PSHOWER();
}

std::uint8_t SCRCH(std::int32_t x, std::int32_t y) {
  // Off the screen, or without one, the answer is 0, which word_at treats as the end of a word.
  return on_screen(x, y) && SCRMEMORY ? SCRMEMORY[offset(x, y)] : 0;
}

std::uint8_t SCRATTRB(std::int32_t x, std::int32_t y) {
  return on_screen(x, y) && SCRMEMORY ? SCRMEMORY[offset(x, y) + 1] : 0;
}

void FILLSCREEN(std::uint16_t word, std::int32_t first, std::int32_t last) {
  if (!SCRMEMORY) return;
  first = MAX(first, 0);
  last = MIN(last, 80 * 32 - 1);
  // first and last are cell numbers from 0 to 2559, counted along the rows: 80 is column 1 of row
  // 2.
  for (std::int32_t i = first; i <= last; ++i) write_cell(i % 80 + 1, i / 80 + 1, word);
  pcrt::PSHOWER();
}

void CLEAROLDINFOMESSAGE() {
  if (!SCRMEMORY) return;
  for (std::int32_t x = 43; x <= 79; ++x) SCRMEMORY[offset(x, 32)] = ' ';
  pcrt::PSHOWER();
}

void SAVEANDCLEARFORMKNOBSAREA() {
  if (!SCRMEMORY) return;
  for (int r = 0; r < 3; ++r)
    for (std::int32_t x = 1; x <= 80; ++x) formknobs_rows[r][x - 1] = read_cell(x, 29 + r);
  // BMENUO counts rows up from 32, so offsets 1 to 3 blank rows 31 to 29, the three just saved.
  std::string blanks(80, ' ');
  BMENUO(blanks, 1);
  BMENUO(blanks, 2);
  BMENUO(blanks, 3);
}

// Needs an earlier SAVEANDCLEARFORMKNOBSAREA; before that the buffer is all zeros and would be
// written over the rows.
void RESTOREFORMKNOBSAREA() {
  if (!SCRMEMORY) return;
  for (int r = 0; r < 3; ++r)
    for (std::int32_t x = 1; x <= 80; ++x) write_cell(x, 29 + r, formknobs_rows[r][x - 1]);
  pcrt::PSHOWER();
}

void DISABLECURSOR() { pcrt::HIDECURSOR(); }
void ENABLECURSOR() { pcrt::SHOWCURSOR(); }
void BEEP() {}
void MYDELAY(std::int32_t ms) { pcrt::PDELAY(ms); }

// ---- The end of the program ---------------------------------------------------------------

// Clears the screen, shows the text and ends the program. It ends a run that cannot go on, so
// its exit status is the fatal one.
void ABORT(std::string_view text, int status) {
  if (!screen_open()) {
    // The text is a view that need not end in a zero byte, so its length is passed to the print
    // call.
    if (!text.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    exit_program(status);
  }
  // The whole screen is made the text area first, since clearing would otherwise reach only the
  // window that was open.
  pcrt::WINDOW(1, 1, 80, 32);
  pcrt::POTOXY(1, 1);
  pcrt::CLRSCR();
  ENABLECURSOR();
  pcrt::PRITE(text);
  pcrt::CLREOL();
  pcrt::PSHOWER();
  pcrt::MNEMO(0);
  exit_program(status);
}

}  // namespace tov::winmenu
