/*
 * Shows one hint at a time over the text screen and puts back what it covered. BALLOON first only
 * records a request in THEBALLOON; a later call, once ten ticks of PTICKS have passed, measures
 * the text, picks a place and hands over to OPENBALLOON, so callers must keep calling while the
 * pointer rests. OPENBALLOON saves the covered cells in the record, and CLOSEBALLOON writes them
 * back in the same order.
 */
#include "ui/balloons.h"

#include <cstring>
#include <string>

#include "base/cp866.h"
#include "frame/optflags.h"
#include "screen/pcrt.h"
#include "ui/clnd2.h"
#include "ui/intmouse.h"
#include "ui/winmenu.h"

namespace tov::balloons {

PBALLOON THEBALLOON;
ShortString<255> BALLOONTEXT;
std::int32_t BALLOONX = 0, BALLOONY = 0;

namespace {

constexpr std::uint8_t CORNER_TL = 0xC6, CORNER_TR = 0x01, CORNER_BL = 0xC7, CORNER_BR = 0x04;
constexpr std::uint8_t EDGE_LEFT = 0x09, EDGE_RIGHT = 0x05, EDGE_TOP = 0xD8, EDGE_BOTTOM = 0xDB;
constexpr std::uint8_t TAIL_GLYPHS[3] = {15, 19, 20};  // corner cell, next, outermost

bool on_screen(std::int32_t x, std::int32_t y) { return x >= 1 && x <= 80 && y >= 1 && y <= 32; }

std::uint16_t cell_at(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint16_t>(winmenu::SCRCH(x, y) | (winmenu::SCRATTRB(x, y) << 8));
}

// A frame glyph in the frame colour over the background the cell already has.
void over_background(std::int32_t x, std::int32_t y, std::uint8_t ch) {
  if (!on_screen(x, y)) return;
  std::uint8_t attr = static_cast<std::uint8_t>((winmenu::SCRATTRB(x, y) & 0xF0) | (optflags::U[29] & 15));
  winmenu::OUTWORD(x, y, winmenu::cell(ch, attr));
}

// A newline counts as a column of its line, because write_text uses up a cell when it meets one.
// "ab\nc" gives width 3 and 2 lines; at width 2 the newline would spill into the next row and
// blank it. A newline at the very end starts no further line.
void text_size(std::string_view text, std::int32_t& width, std::int32_t& lines) {
  lines = 1;
  width = 0;
  std::int32_t len = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    ++len;
    if (text[i] == '\n') {
      width = winmenu::MAX(width, len);
      len = 0;
      if (i + 1 < text.size()) ++lines;
    }
  }
  width = winmenu::MAX(width, len);
  if (width == 0) width = static_cast<std::int32_t>(text.size());
}

// The balloon's place by the anchor's quarter of the screen, then moved into the screen.
void place(BALLOONTYPE& b, std::int32_t width, std::int32_t lines) {
  // The inside of the frame is width by lines cells. Anchor (10, 5) with width 20 and 3 lines
  // gives columns 12 to 33, rows 6 to 10 and tail 1; the outermost tail cell then falls on column
  // 10, right under the anchor.
  std::int32_t x = b.ax, y = b.ay;
  bool top = y <= 15, left = x <= 40;
  b.tail = top ? (left ? 1 : 2) : (left ? 3 : 4);
  b.x1 = left ? x + 2 : x - width - 3;
  b.x2 = left ? x + width + 3 : x - 2;
  b.y1 = top ? y + 1 : y - lines - 2;
  b.y2 = top ? y + lines + 2 : y - 1;
  // Moves the span into lo to hi and keeps its length if it fits: 42 to 88 against 3 to 80 becomes
  // 34 to 80. The tail follows the box, so it may then miss the anchor's column.
  auto shift = [](std::int32_t& a, std::int32_t& z, std::int32_t lo, std::int32_t hi) {
    if (z - a > hi - lo) {  // larger than the screen: cut
      a = lo;
      z = hi;
    } else if (a < lo) {
      z += lo - a;
      a = lo;
    } else if (z > hi) {
      a -= z - hi;
      z = hi;
    }
  };
  // The tail takes two columns beside the box.
  bool tail_left = b.tail == 1 || b.tail == 3;
  shift(b.x1, b.x2, tail_left ? 3 : 1, tail_left ? 80 : 78);
  shift(b.y1, b.y2, 1, 32);
}

// skip numbers the corners as the tail field does, so that the tail's glyph there survives; 0
// skips none.
void draw_corners(const BALLOONTYPE& b, int skip) {
  const std::int32_t xs[4] = {b.x1, b.x2, b.x1, b.x2}, ys[4] = {b.y1, b.y1, b.y2, b.y2};
  const std::uint8_t glyphs[4] = {CORNER_TL, CORNER_TR, CORNER_BL, CORNER_BR};
  for (int k = 0; k < 4; ++k)
    if (k + 1 != skip) over_background(xs[k], ys[k], glyphs[k]);
}

void write_text(const BALLOONTYPE& b) {
  std::uint8_t attr = winmenu::attr_of(29, 30);
  std::string_view t = b.text.view();
  std::size_t i = 0;
  // Leading spaces of each row are dropped, and a row that ends at a newline is filled up with
  // blanks. Text longer than a row goes on in the next one, which matters when place had to cut
  // the box.
  for (std::int32_t y = b.y1 + 1; y <= b.y2 - 1; ++y) {
    while (i < t.size() && t[i] == ' ') ++i;
    bool line_done = false;
    for (std::int32_t x = b.x1 + 1; x <= b.x2 - 1; ++x) {
      char c = ' ';
      if (!line_done && i < t.size()) {
        if (t[i] == '\n') {
          line_done = true;
          ++i;
        } else {
          c = t[i] == '\r' ? ' ' : t[i];
          ++i;
        }
      }
      winmenu::OUTWORD(x, y, winmenu::cell(static_cast<std::uint8_t>(c), attr));
    }
  }
}

// The corner fill may touch the pixels of the two cells beside each corner; those that are
// not part of the tail are drawn again from the screen memory, so that no stray pixel stays
// outside the balloon (also after it is closed).
void repaint_beside(const BALLOONTYPE& b, bool keep_tail) {
  std::vector<std::pair<std::int32_t, std::int32_t>> cells;
  for (std::int32_t y : {b.y1, b.y2})
    for (std::int32_t x : {b.x1 - 2, b.x1 - 1, b.x2 + 1, b.x2 + 2}) {
      bool tail = y == b.tail_y && (x == b.tail_x[0] || x == b.tail_x[1]);
      if (on_screen(x, y) && !(keep_tail && tail)) cells.push_back({x, y});
    }
  if (cells.empty() || !winmenu::SCRMEMORY) return;
  // The first XOR makes the attributes differ, so that the repaint has a change to draw, and the
  // second restores them; both passes must run over the same cells.
  for (auto [x, y] : cells) winmenu::SCRMEMORY[(static_cast<std::size_t>(y - 1) * 80 + x - 1) * 2 + 1] ^= 0x01;
  pcrt::PSHOWER();
  for (auto [x, y] : cells) winmenu::SCRMEMORY[(static_cast<std::size_t>(y - 1) * 80 + x - 1) * 2 + 1] ^= 0x01;
  pcrt::PSHOWER();
}

// The place must be set already. The cells are read before anything is drawn over them, in the
// order CLOSEBALLOON counts on: the rectangle row by row, then the two tail cells.
void OPENBALLOON(BALLOONTYPE& b) {
  b.under.clear();
  for (std::int32_t y = b.y1; y <= b.y2; ++y)
    for (std::int32_t x = b.x1; x <= b.x2; ++x) b.under.push_back(cell_at(x, y));
  draw_corners(b, 0);

  // The tail: the corner cell and the two cells outwards on the same row.
  bool left = b.tail == 1 || b.tail == 3;
  std::int32_t cx = left ? b.x1 : b.x2, dir = left ? -1 : 1;
  b.tail_y = b.tail <= 2 ? b.y1 : b.y2;
  b.tail_x[0] = cx + dir;
  b.tail_x[1] = cx + 2 * dir;
  for (int k = 0; k < 2; ++k) b.under.push_back(cell_at(b.tail_x[k], b.tail_y));
  LOADNOSECHARS(b.tail);
  for (int k = 0; k < 3; ++k) over_background(cx + k * dir, b.tail_y, TAIL_GLYPHS[k]);
  draw_corners(b, b.tail);

  std::uint8_t edge = winmenu::attr_of(29, 30);
  for (std::int32_t y = b.y1 + 1; y <= b.y2 - 1; ++y) {
    winmenu::OUTWORD(b.x1, y, winmenu::cell(EDGE_LEFT, edge));
    winmenu::OUTWORD(b.x2, y, winmenu::cell(EDGE_RIGHT, edge));
  }
  for (std::int32_t x = b.x1 + 1; x <= b.x2 - 1; ++x) {
    winmenu::OUTWORD(x, b.y1, winmenu::cell(EDGE_TOP, edge));
    winmenu::OUTWORD(x, b.y2, winmenu::cell(EDGE_BOTTOM, edge));
  }
  write_text(b);
  // The rounded corners take the fill colour inside; the bottom row is a solid band of the
  // frame colour, so its corners (and a tail there) are filled with the frame colour.
  const std::int32_t xs[4] = {b.x1, b.x2, b.x1, b.x2}, ys[4] = {b.y1, b.y1, b.y2, b.y2};
  std::int32_t frame = optflags::U[29] & 15, fill = optflags::U[30] & 15;
  for (int k = 0; k < 4; ++k)
    if (on_screen(xs[k], ys[k])) pcrt::PAINT_CORNER(xs[k], ys[k], k < 2 ? fill : frame, frame);
  repaint_beside(b, true);
  // Set before the bar is redrawn: covered_by_balloon answers false for a closed balloon, and the
  // buttons would be painted over the box.
  b.open = true;
  intmouse::RELOADSCREEN();
}

// Only the upper tails are tested. A lower tail belongs to an anchor on row 16 or below and so
// lies no higher than row 15, out of reach of the button bar on rows 2 to 5.
bool covered_by_balloon(std::int32_t x, std::int32_t y) {
  const BALLOONTYPE* b = THEBALLOON.get();
  if (!b || !b->open) return false;
  if (x >= b->x1 && x <= b->x2 && y >= b->y1 && y <= b->y2) return true;
  return b->tail <= 2 && y == b->tail_y && (x == b->tail_x[0] || x == b->tail_x[1]);
}

}  // namespace

// Overwrites glyphs 15, 19 and 20 of the font, so one orientation exists at a time. The source
// suits kind 2 as it is; kinds 1 and 3 mirror each row (0x0E becomes 0x70), kinds 3 and 4 take the
// rows bottom up.
void LOADNOSECHARS(std::uint8_t kind) {
  std::uint8_t* font = pcrt::FONTADDR();
  if (!font) return;
  for (int g = 0; g < 3; ++g) {
    for (int r = 0; r < 16; ++r) {
      std::uint8_t row = intmouse::NOSECHARS[g][(kind == 3 || kind == 4) ? 15 - r : r];
      if (kind == 1 || kind == 3) {
        std::uint8_t m = 0;
        for (int bit = 0; bit < 8; ++bit)
          if (row & (1 << bit)) m = static_cast<std::uint8_t>(m | (0x80 >> bit));
        row = m;
      }
      font[TAIL_GLYPHS[g] * 16 + r] = row;
    }
  }
}

void BALLOON(std::string_view text, std::int32_t x, std::int32_t y) {
  // Images shown in the editor (SHOWIMAGESMODE) keep balloons away: arrives with the editor.
  if (optflags::BALLOONHELPMODE == 1) return;
  BALLOONTYPE* b = THEBALLOON.get();
  if (b && b->open) {
    if (b->ax == x && b->ay == y) return;
    CLOSEBALLOON();
    b = nullptr;
  }
  if (b) {
    // created keeps the time of the first request, so passing to another target does not restart
    // the wait; the call that ends it supplies the anchor and the text.
    if (pcrt::PTICKS() - b->created < 10) return;
    b->ax = x;
    b->ay = y;
    b->text = text;
    std::int32_t width, lines;
    text_size(b->text, width, lines);
    place(*b, width, lines);
    OPENBALLOON(*b);
    return;
  }
  THEBALLOON = std::make_unique<BALLOONTYPE>();
  THEBALLOON->ax = x;
  THEBALLOON->ay = y;
  THEBALLOON->text = text;
  THEBALLOON->created = pcrt::PTICKS();
}

void CLOSEBALLOON() {
  BALLOONTYPE* b = THEBALLOON.get();
  if (b && b->open) {
    std::size_t i = 0;
    for (std::int32_t y = b->y1; y <= b->y2; ++y)
      for (std::int32_t x = b->x1; x <= b->x2; ++x) winmenu::OUTWORD(x, y, b->under[i++]);
    for (int k = 0; k < 2; ++k, ++i)
      if (on_screen(b->tail_x[k], b->tail_y) && winmenu::SCRMEMORY) {
        std::size_t o = static_cast<std::size_t>((b->tail_y - 1) * 80 + b->tail_x[k] - 1) * 2;
        winmenu::SCRMEMORY[o] = static_cast<std::uint8_t>(b->under[i] & 0xFF);
        winmenu::SCRMEMORY[o + 1] = static_cast<std::uint8_t>(b->under[i] >> 8);
      }
    pcrt::PSHOWER();
    repaint_beside(*b, false);
    // Dropped before the bar is redrawn, so that OUTW lets the buttons back into the cells the
    // balloon had covered.
    THEBALLOON.reset();
    intmouse::RELOADSCREEN();
    return;
  }
  THEBALLOON.reset();
}

bool BALLOONPRESENT() { return THEBALLOON != nullptr; }

void SETBALLOONTEXT(std::string_view text, std::int32_t x, std::int32_t y) {
  BALLOONTEXT = text;
  BALLOONX = x;
  BALLOONY = y;
}

void OUTW(std::int32_t x, std::int32_t y, std::uint16_t word) {
  using namespace winmenu;
  if (covered_by_balloon(x, y)) return;
  if ((INSIDEMENUFLAG || clnd2::INSIDECALENDARFLAG) && x >= MENUX1 && x <= MENUX2 && y >= MENUY1 && y <= MENUY2)
    return;
  OUTWORD(x, y, word);
}

void ESCHELP(std::int32_t x, std::int32_t y, std::uint8_t c) {
  // Where 0xD7 stands just right of 0xD6, both cells give the same anchor, so moving between them
  // keeps the balloon.
  BALLOON("Нажмите здесь,\nчтобы закpыть окно.\n\nТо же, что и Еsс"_866, c == 0xD7 ? x : x + 1, y);
}

}  // namespace tov::balloons
