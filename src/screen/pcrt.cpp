// The portable screen: screen memory, shadow, pixel image, fonts, palettes, cell drawing, the
// dirty-cell repaint, text output and the cursor.
#include "screen/pcrt.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/decimal.h"
#include "base/exit.h"
#include "screen/device.h"
#include "screen/screen_state.h"
#include "screen/x11device.h"

namespace tov::pcrt {

namespace {

constexpr std::uint8_t TEXT_FONT[FONT_BYTES] = {
#include "screen/font8x16.inc"
};
constexpr std::uint8_t PICTURE_TILES[GRAPH_TILES * 16] = {
#include "screen/graphfont.inc"
};

// The three 16-colour palettes.
constexpr std::uint32_t PALETTES[3][16] = {
    {0x000000, 0x00007F, 0xFFBB5C, 0x00C0C0, 0xEE5500, 0x8F7F7F, 0xEE5500, 0xCAC0C0, 0x8F7F7F,
     0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xCAC0C0, 0xFFFF00, 0xFFFFFF},
    {0x000000, 0x00008F, 0x00C000, 0x00C0C0, 0x7F0000, 0x5F5F00, 0xFFFFFF, 0xCAC0C0, 0x5F5F5F,
     0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0x000000, 0x00FFFF, 0xFFFFFF},
    {0x000000, 0x00008F, 0x00C000, 0x00C0C0, 0x7F0000, 0x5F5F00, 0xFFFFFF, 0xCAC0C0, 0x5F5F5F,
     0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFFFFFF, 0x00FFFF, 0xFFFFFF},
};

// Owns the device that device() makes when none was installed; S.device is a plain pointer to it
// or to the caller's device.
std::unique_ptr<ScreenDevice> default_device;

}  // namespace

ScreenState S;
const char* const WINDOW_TITLE = " KVT: http://tovrk.example.org";
bool CURSORENABLEDFLAG = false;

std::uint32_t palette_rgb(int palette, int index) { return PALETTES[palette][index & 15]; }

// Reads i, which must be 0..215, as three base-6 digits for red, green and blue: 47 is 1, 1, 5 and
// gives 0x3333FF.
std::uint32_t cube_rgb(int i) {
  static constexpr std::uint32_t STEP[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
  return STEP[i / 36] << 16 | STEP[(i / 6) % 6] << 8 | STEP[i % 6];
}

// Only values below 16 change with the palette. Values 16..19 and those from 236 up belong to
// neither range and come out black.
std::uint32_t pixel_value_rgb(int palette, std::uint8_t v) {
  if (v < 16) return palette_rgb(palette, v);
  if (v >= CUBE_BASE && v < CUBE_BASE + 216) return cube_rgb(v - CUBE_BASE);
  return 0;
}

// ---- Device selection -----------------------------------------------------------------------

void USE_DEVICE(ScreenDevice* d) { S.device = d; }

ScreenDevice& device() {
  if (!S.device) {
    if (!default_device) default_device = make_x11_device();
    S.device = default_device.get();
  }
  return *S.device;
}

void RESET_SCREEN() {
  // Assigning a fresh state would also drop the installed device, so the pointer is carried
  // across. CURSORENABLEDFLAG lives outside S and has to be reset separately.
  ScreenDevice* keep = S.device;
  S = ScreenState{};
  S.device = keep;
  std::memcpy(S.my_font, TEXT_FONT, sizeof S.my_font);
  CURSORENABLEDFLAG = false;
}

void ensure_font() {
  // Copies the font once only, so glyphs changed through FONTADDR before PSTARTX are not
  // overwritten when the window opens.
  if (!S.font_loaded) {
    std::memcpy(S.my_font, TEXT_FONT, sizeof S.my_font);
    S.font_loaded = true;
  }
}

// ---- Window and screen memory ---------------------------------------------------------------

std::int32_t PSTARTX() {
  ensure_font();
  if (!device().open()) {
    std::printf("Cannot connect to X Server\n");
    std::fflush(stdout);
    exit_program(EXIT_FATAL);  // a failure: the program could not run
  }
  // Until this is set, DrawCh, DrawMnemo, my_show, PAINT_CORNER and lin_outtext return without
  // doing anything.
  S.X_enabled_OK = true;
  return 1;
}

bool X_ENABLED() { return S.X_enabled_OK; }

std::uint8_t* SCRMEMORYADDR() {
  // The two areas are filled with different values on purpose: cells that still differ from their
  // shadow are drawn by the next my_show, so the first flush covers the cleared screen too.
  std::memset(S.my_textarea, 0, sizeof S.my_textarea);
  std::memset(S.sh_textarea, 255, sizeof S.sh_textarea);
  return S.my_textarea;
}

const std::uint8_t* SCREEN_MEMORY() { return S.my_textarea; }
const std::uint8_t* PIXEL_IMAGE() { return S.imch_arr; }
const std::uint8_t* GRAPH_FONT() { return PICTURE_TILES; }
std::uint8_t* FONTADDR() {
  ensure_font();
  return S.my_font;
}
std::uint32_t PIXEL_RGB(std::uint8_t value) { return pixel_value_rgb(S.my_palette, value); }

void mark_dirty(int col, int row) {
  if (col < 0 || col >= COLS || row < 0 || row >= ROWS) return;
  // Takes 0-based cells and ignores those off the screen. The cell flags are stored column by
  // column, unlike screen memory. Both flags are needed, because take_dirty skips a row whose
  // NeedDraw is false.
  S.NeedDrawFlag[col * ROWS + row] = true;
  S.NeedDraw[row] = true;
}

// Draws one 0-based cell in the current colours into the pixel image and marks it dirty; nothing
// reaches the device until DrawMnemo runs.
void DrawCh(std::uint8_t code, int col, int row) {
  if (!S.X_enabled_OK || col < 0 || col >= COLS || row < 0 || row >= ROWS) return;
  const int fg = S.text_fg;
  const int bg = S.text_bg;
  const std::uint8_t* glyph = S.my_font + code * 16;
  static constexpr std::uint8_t BLANK[16] = {};
  // The foreground picks the glyph set: 0..8 use the live text font, 9..15 the picture tiles.
  if (fg > 8) {
    // Picture tiles exist for codes 65..152 only; any other code draws a blank cell.
    glyph = (code >= GRAPH_FIRST && code < GRAPH_FIRST + GRAPH_TILES)
                ? PICTURE_TILES + (code - GRAPH_FIRST) * 16
                : BLANK;
  }
  // The offset of the cell's top left pixel: row 2, column 3 gives 2 * 16 * 640 + 3 * 8 = 20504.
  std::uint8_t* p = S.imch_arr + row * CELL_H * IMAGE_W + col * CELL_W;
  for (int i = 0; i < CELL_H; ++i, p += IMAGE_W) {
    const std::uint8_t bits = glyph[i];
    for (int j = 0; j < CELL_W; ++j) p[j] = (bits & (0x80 >> j)) ? fg : bg;
  }
  // Foreground 8 also gets a line of pixel value 0 across the cell's eighth pixel row, laid over
  // the glyph.
  if (fg == 8) std::memset(S.imch_arr + (row * CELL_H + 7) * IMAGE_W + col * CELL_W, 0, CELL_W);
  mark_dirty(col, row);
  const int at = (row * COLS + col) * 2;
  const std::uint8_t attr = static_cast<std::uint8_t>(bg * 16 + fg);
  // Memory and shadow are written together, so my_show sees this cell as already drawn.
  S.my_textarea[at] = S.sh_textarea[at] = code;
  S.my_textarea[at + 1] = S.sh_textarea[at + 1] = attr;
}

// The dirty cells as rectangles: runs of dirty cells per row, runs with the same columns on
// consecutive rows joined into one rectangle. Clears the flags.
std::vector<CellRect> take_dirty(bool all) {
  std::vector<CellRect> rects;
  if (all) {
    std::fill(std::begin(S.NeedDraw), std::end(S.NeedDraw), false);
    std::fill(std::begin(S.NeedDrawFlag), std::end(S.NeedDrawFlag), false);
    rects.push_back({0, 0, COLS - 1, ROWS - 1});
    return rects;
  }
  std::vector<CellRect> open;  // rectangles that reach the previous row
  for (int row = 0; row < ROWS; ++row) {
    std::vector<CellRect> runs;
    if (S.NeedDraw[row]) {
      S.NeedDraw[row] = false;
      for (int col = 0; col < COLS; ++col) {
        if (!S.NeedDrawFlag[col * ROWS + row]) continue;
        int end = col;
        while (end + 1 < COLS && S.NeedDrawFlag[(end + 1) * ROWS + row]) ++end;
        for (int c = col; c <= end; ++c) S.NeedDrawFlag[c * ROWS + row] = false;
        runs.push_back({col, row, end, row});
        col = end;
      }
    }
    // Rows without dirty cells pass through here too: their empty list closes all open rectangles,
    // so nothing is joined across a gap. Columns 3..5 dirty on rows 4 and 5 become one rectangle,
    // while 3..6 on row 6 starts another.
    std::vector<CellRect> next;
    for (CellRect run : runs) {
      auto same = std::find_if(open.begin(), open.end(), [&](const CellRect& r) {
        return r.col1 == run.col1 && r.col2 == run.col2;
      });
      if (same != open.end()) {
        // The run takes over the top row of the rectangle above and replaces it; what remains in
        // open has ended and goes to the result.
        run.row1 = same->row1;
        open.erase(same);
      }
      next.push_back(run);
    }
    rects.insert(rects.end(), open.begin(), open.end());
    open = std::move(next);
  }
  rects.insert(rects.end(), open.begin(), open.end());
  return rects;
}

void DrawMnemo(bool all) {
  if (!S.X_enabled_OK) return;
  std::vector<CellRect> rects = take_dirty(all);
  if (!rects.empty()) device().paint(S.imch_arr, S.my_palette, rects);
}

void MNEMO(std::int32_t all) { DrawMnemo(all != 0); }

void MY_PIXEL(std::int32_t position, std::uint8_t value) {
  // Marks no cell dirty and leaves screen memory alone, so the pixel shows only once its cell is
  // repainted, for instance by MNEMO with a nonzero argument.
  if (position >= 0 && position < IMAGE_BYTES) S.imch_arr[position] = value;
}

void my_show() {
  if (!S.X_enabled_OK) return;
  const int fg = S.text_fg;
  const int bg = S.text_bg;
  bool drawn = false;
  for (int i = 0; i < COLS * ROWS; ++i) {
    const std::uint8_t code = S.my_textarea[2 * i];
    const std::uint8_t attr = S.my_textarea[2 * i + 1];
    if (code == S.sh_textarea[2 * i] && attr == S.sh_textarea[2 * i + 1]) continue;
    // DrawCh takes its colours from S, so the cell's attribute is unpacked there and the caller's
    // colours are put back after the loop: attribute 30 means foreground 14 on background 1.
    S.text_fg = attr & 15;
    S.text_bg = attr >> 4;
    DrawCh(code, i % COLS, i / COLS);
    drawn = true;
  }
  S.text_fg = fg;
  S.text_bg = bg;
  if (drawn) DrawMnemo(false);
}

void PSHOWER() { my_show(); }

// The corner fill of a balloon: a 4-connected fill from the seed bounded by the fill and border
// colours, kept inside the cells the corner may touch (two cells either side on its row).
void PAINT_CORNER(std::int32_t x, std::int32_t y, std::int32_t colour, std::int32_t border) {
  if (!S.X_enabled_OK) return;
  const int cx = x - 1;
  const int ry = y - 1;
  if (ry < 0 || ry >= ROWS) return;
  // The area is five cells wide and one high, cut off at the image edges: for cx 10 it spans x
  // 64..103.
  const int left = std::max(0, (cx - 2) * CELL_W);
  const int right = std::min(IMAGE_W - 1, (cx + 3) * CELL_W - 1);
  const int top = ry * CELL_H;
  const int bottom = top + CELL_H - 1;
  auto inside = [&](int px, int py) { return px >= left && px <= right && py >= top && py <= bottom; };
  auto pixel = [&](int px, int py) -> std::uint8_t& { return S.imch_arr[py * IMAGE_W + px]; };
  const auto c = static_cast<std::uint8_t>(colour);
  const auto b = static_cast<std::uint8_t>(border);
  const int sx = cx * CELL_W + 5;
  const int sy = ry * CELL_H + 8;
  // This pixel is set whatever it held and is not put on the list, so the fill spreads from the
  // seed alone.
  if (inside(sx - 1, sy)) pixel(sx - 1, sy) = c;
  if (inside(sx, sy) && pixel(sx, sy) != c && pixel(sx, sy) != b) {
    std::vector<std::pair<int, int>> todo{{sx, sy}};
    // Pixels are coloured when they are listed, not when they are taken off, so none is listed
    // twice and the loop ends.
    pixel(sx, sy) = c;
    while (!todo.empty()) {
      auto [px, py] = todo.back();
      todo.pop_back();
      const std::pair<int, int> next[4] = {{px + 1, py}, {px - 1, py}, {px, py - 1}, {px, py + 1}};
      for (auto [nx, ny] : next) {
        if (!inside(nx, ny)) continue;
        std::uint8_t& v = pixel(nx, ny);
        if (v == c || v == b) continue;
        v = c;
        todo.push_back({nx, ny});
      }
    }
  }
  // One pixel in the cell two to the left, where a balloon's tail ends: filled to close the
  // tail, but never over the frame (on a bottom corner it falls on the frame's band).
  const int tx = cx * CELL_W - 13, ty = ry * CELL_H + 1;
  if (inside(tx, ty) && pixel(tx, ty) != b) pixel(tx, ty) = c;
  S.NeedDraw[ry] = true;
  // All five cells are marked without tracking which pixels changed. Screen memory and shadow are
  // not touched, so my_show leaves the fill in place until a cell's code or attribute changes.
  for (int col = cx - 2; col <= cx + 2; ++col) mark_dirty(col, ry);
  DrawMnemo(false);
}

// ---- Colours -------------------------------------------------------------------------------

void SETPALETTE(std::int32_t variant) {
  // Other variants keep the current palette. The image holds pixel values, not colours, so nothing
  // is redrawn here; MNEMO with a nonzero argument repaints the whole window in the new palette.
  if (variant == 1) S.my_palette = 2;
  if (variant == 2 || variant == 4) S.my_palette = 1;
  if (variant == 3) S.my_palette = 0;
}
std::int32_t ACTIVE_PALETTE() { return S.my_palette; }

void TEXTCOLOR(std::uint8_t colour) {
  // Larger values are ignored, since each colour has only four bits in the attribute byte.
  if (colour <= 15) S.text_fg = colour;
}
void TEXTBACKGROUND(std::uint8_t colour) {
  if (colour <= 15) S.text_bg = colour;
}
std::uint8_t TEXTATTR() { return static_cast<std::uint8_t>(S.text_bg * 16 + S.text_fg); }

// ---- Text window, cursor and output -----------------------------------------------------------

void WINDOW(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // An invalid window is ignored as a whole. The stored bounds are 0-based and inclusive, and x1
  // <= x2 and y1 <= y2 are what the clamps in POTOXY rely on.
  if (x1 < 1 || y1 < 1 || x2 > COLS || y2 > ROWS || x1 > x2 || y1 > y2) return;
  S.WindowX1 = x1 - 1;
  S.WindowY1 = y1 - 1;
  S.WindowX2 = x2 - 1;
  S.WindowY2 = y2 - 1;
  S.CursorX = S.WindowX1;
  S.CursorY = S.WindowY1;
}

void POTOXY(std::int32_t x, std::int32_t y) {
  // Positions count from the window's corner and are pulled to its edge: after WINDOW(11, 5, 20,
  // 10), x 3 gives CursorX 12 and x 50 gives 19.
  S.CursorX = std::clamp(S.WindowX1 + x - 1, S.WindowX1, S.WindowX2);
  S.CursorY = std::clamp(S.WindowY1 + y - 1, S.WindowY1, S.WindowY2);
}

std::int32_t WHEREX() { return S.CursorX - S.WindowX1 + 1; }
std::int32_t WHEREY() { return S.CursorY - S.WindowY1 + 1; }

void PRITELINE() {
  S.CursorX = S.WindowX1;
  // The window does not scroll: on its last row the cursor returns to the left edge, and further
  // text overwrites that row.
  if (S.CursorY < S.WindowY2) ++S.CursorY;
}

void CLRSCR() {
  // Blanks the window in the current colours without repainting; the cells stay dirty until the
  // next DrawMnemo.
  for (int row = S.WindowY1; row <= S.WindowY2; ++row) {
    for (int col = S.WindowX1; col <= S.WindowX2; ++col) DrawCh(' ', col, row);
  }
  S.CursorX = S.WindowX1;
  S.CursorY = S.WindowY1;
}

void CLREOL() {
  for (int col = S.CursorX; col <= S.WindowX2; ++col) DrawCh(' ', col, S.CursorY);
}

void lin_outtext(std::string_view text) {
  if (!S.X_enabled_OK) return;
  for (char ch : text) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b == 0) break;
    if (b == 13) continue;
    if (b == 10) {
      PRITELINE();
      continue;
    }
    DrawCh(b, S.CursorX, S.CursorY);
    // The wrap comes right after the last column is drawn, so text that exactly fills a row
    // already leaves the cursor on the next one, and PRITELN then moves down once more.
    if (S.CursorX >= S.WindowX2) {
      PRITELINE();
    } else {
      ++S.CursorX;
    }
  }
  DrawMnemo(false);
}

void PRITE(std::string_view text) { lin_outtext(text); }

void PRITEN(std::string_view text, std::int32_t width) {
  // At most a screenful of blanks: more could never show.
  const std::int32_t pad = std::min(width - static_cast<std::int32_t>(text.size()), COLS * ROWS);
  if (pad > 0) PRITE(std::string(static_cast<std::size_t>(pad), ' ') + std::string(text));
  else PRITE(text);
}

void PRITELN(std::string_view text) {
  PRITE(text);
  PRITELINE();
}

void PRITEI(std::int32_t value) { PRITE(std::to_string(value)); }
void PRITEIN(std::int32_t value, std::int32_t width) { PRITEN(std::to_string(value), width); }
void PRITEW(std::uint16_t value) { PRITE(std::to_string(value)); }
void PRITEWN(std::uint16_t value, std::int32_t width) { PRITEN(std::to_string(value), width); }

void PRITEDNM(double value, std::int32_t width, std::int32_t decimals) {
  PRITEN(fixed_text(value, std::clamp(decimals, 0, 30)), width);
}

void HIDECURSOR() { CURSORENABLEDFLAG = false; }
void SHOWCURSOR() { CURSORENABLEDFLAG = true; }

void INVERTCH() {
  const int fg = S.text_fg;
  const int bg = S.text_bg;
  const int at = (S.CursorY * COLS + S.CursorX) * 2;
  const std::uint8_t attr = S.my_textarea[at + 1];
  // Swaps the halves of the stored attribute, 0x17 becoming 0x71, so a second call restores the
  // cell. The current text colours are only borrowed for DrawCh.
  S.text_fg = attr >> 4;
  S.text_bg = attr & 15;
  DrawCh(S.my_textarea[at], S.CursorX, S.CursorY);
  DrawMnemo(false);
  S.text_fg = fg;
  S.text_bg = bg;
}

}  // namespace tov::pcrt
