// The portable screen on the headless device: drawing, repaint, text output, cursor, colours.
#include <gtest/gtest.h>

#include <cstring>

#include "support/headless.h"

namespace tov::pcrt {
namespace {

using testing::HeadlessScreen;

// The 128 pixel values of a cell.
std::vector<std::uint8_t> cell_pixels(int col, int row) {
  std::vector<std::uint8_t> v;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) v.push_back(HeadlessScreen::pixel((col - 1) * 8 + x, (row - 1) * 16 + y));
  return v;
}

void write_at(int col, int row, std::string_view text, int fg, int bg) {
  WINDOW(1, 1, 80, 32);
  TEXTCOLOR(static_cast<std::uint8_t>(fg));
  TEXTBACKGROUND(static_cast<std::uint8_t>(bg));
  POTOXY(col, row);
  PRITE(text);
}

TEST(Screen, GlyphPixelsStrikeThroughAndPictureTiles) {
  HeadlessScreen s;
  write_at(1, 1, "H", 7, 1);
  const std::uint8_t* glyph = FONTADDR() + 'H' * 16;
  auto px = cell_pixels(1, 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(px[y * 8 + x], (glyph[y] & (0x80 >> x)) ? 7 : 1);
  // Foreground 8: the glyph with pixel row 7 in colour 0.
  write_at(2, 1, "H", 8, 1);
  px = cell_pixels(2, 1);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(px[7 * 8 + x], 0);
  EXPECT_EQ(px[2 * 8 + 0], (glyph[2] & 0x80) ? 8 : 1);
  // Foreground 9..15: the picture tile of the code; codes outside 65..152 draw a blank cell.
  write_at(3, 1, std::string(1, char(65 + 3)), 13, 1);
  px = cell_pixels(3, 1);
  const std::uint8_t* tile = GRAPH_FONT() + 3 * 16;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(px[y * 8 + x], (tile[y] & (0x80 >> x)) ? 13 : 1);
  write_at(4, 1, "\xF0", 13, 1);
  for (std::uint8_t p : cell_pixels(4, 1)) EXPECT_EQ(p, 1);
  EXPECT_EQ(HeadlessScreen::attr(3, 1), 0x1D);
}

TEST(Screen, FlushDrawsOnlyChangedCellsAndNothingWithoutChange) {
  HeadlessScreen s;
  std::uint8_t* mem = SCRMEMORYADDR();
  PSHOWER();  // the first flush paints every cell
  const int after_first = s.device.paint_calls();
  EXPECT_GE(after_first, 1);
  PSHOWER();
  EXPECT_EQ(s.device.paint_calls(), after_first);  // nothing changed, nothing sent
  mem[(4 * 80 + 10) * 2] = 'X';
  mem[(4 * 80 + 10) * 2 + 1] = 0x17;
  mem[(4 * 80 + 11) * 2] = 'Y';
  mem[(4 * 80 + 11) * 2 + 1] = 0x17;
  mem[(5 * 80 + 10) * 2] = 'Z';
  mem[(5 * 80 + 10) * 2 + 1] = 0x17;
  PSHOWER();
  ASSERT_EQ(s.device.paint_calls(), after_first + 1);
  const auto& rects = s.device.last_rects();
  int cells = 0;
  for (const CellRect& r : rects) cells += (r.col2 - r.col1 + 1) * (r.row2 - r.row1 + 1);
  EXPECT_EQ(cells, 3);
  EXPECT_EQ(cell_pixels(11, 5), [] {
    std::vector<std::uint8_t> v;
    const std::uint8_t* g = FONTADDR() + 'X' * 16;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) v.push_back((g[y] & (0x80 >> x)) ? 7 : 1);
    return v;
  }());
}

TEST(Screen, WindowAndCursorRules) {
  HeadlessScreen s;
  WINDOW(1, 1, 81, 25);  // invalid: nothing changes
  WINDOW(30, 10, 20, 5);  // inverted: nothing changes either
  POTOXY(100, 100);
  EXPECT_EQ(WHEREX(), 80);
  EXPECT_EQ(WHEREY(), 25);
  WINDOW(1, 1, 80, 32);
  POTOXY(100, 100);
  EXPECT_EQ(WHEREY(), 32);
  WINDOW(11, 3, 20, 5);
  EXPECT_EQ(WHEREX(), 1);
  EXPECT_EQ(WHEREY(), 1);
  POTOXY(0, -3);
  EXPECT_EQ(WHEREX(), 1);
  TEXTCOLOR(7);
  TEXTBACKGROUND(1);
  PRITE("0123456789");  // exactly up to the right edge: the cursor goes to the next row
  EXPECT_EQ(WHEREX(), 1);
  EXPECT_EQ(WHEREY(), 2);
  PRITE("abcdefghijKLM");  // wraps onto row 3
  EXPECT_EQ(HeadlessScreen::text(11, 4, 10), "abcdefghij");
  EXPECT_EQ(HeadlessScreen::text(11, 5, 3), "KLM");
  POTOXY(1, 3);
  PRITE("12345678901234");  // on the last row the text keeps overwriting that row
  EXPECT_EQ(HeadlessScreen::text(11, 5, 10), "1234567890");
  EXPECT_EQ(HeadlessScreen::code(21, 5), 0);  // outside the window stays blank
  PRITE("\r\nQ");  // CR skipped, LF to the next row (none below: same row)
  EXPECT_EQ(HeadlessScreen::text(11, 5, 1), "Q");
}

TEST(Screen, ClearingAndNumbers) {
  HeadlessScreen s;
  WINDOW(1, 1, 80, 32);
  TEXTCOLOR(3);
  TEXTBACKGROUND(2);
  CLRSCR();
  EXPECT_EQ(HeadlessScreen::attr(80, 32), 0x23);
  POTOXY(1, 2);
  PRITEIN(-42, 6);
  PRITEWN(65535, 7);
  PRITEDNM(1234.5678, 10, 2);
  PRITEN("long text", 3);
  EXPECT_EQ(HeadlessScreen::row(2).substr(0, 32), "   -42  65535   1234.57long text");
  POTOXY(1, 3);
  PRITEDNM(0.125, 6, 2);  // money rounds halves away from zero, as everywhere else
  PRITEDNM(-2.675, 7, 2);
  EXPECT_EQ(HeadlessScreen::row(3).substr(0, 13), "  0.13  -2.68");
  POTOXY(5, 2);
  TEXTBACKGROUND(4);
  CLREOL();
  EXPECT_EQ(HeadlessScreen::row(2).substr(0, 6), "   -  ");
  EXPECT_EQ(HeadlessScreen::attr(80, 2), 0x43);
  EXPECT_EQ(WHEREX(), 5);
  TEXTCOLOR(16);  // ignored
  TEXTBACKGROUND(200);
  EXPECT_EQ(TEXTATTR(), 0x43);
}

TEST(Screen, PalettesAndInvert) {
  HeadlessScreen s;
  EXPECT_EQ(ACTIVE_PALETTE(), 0);
  SETPALETTE(1);
  EXPECT_EQ(ACTIVE_PALETTE(), 2);
  SETPALETTE(5);  // keeps the palette
  EXPECT_EQ(ACTIVE_PALETTE(), 2);
  SETPALETTE(4);
  EXPECT_EQ(ACTIVE_PALETTE(), 1);
  EXPECT_EQ(PIXEL_RGB(13), 0x000000u);
  SETPALETTE(3);
  EXPECT_EQ(PIXEL_RGB(2), 0xFFBB5Cu);
  EXPECT_EQ(PIXEL_RGB(CUBE_BASE + 5), 0x0000FFu);
  EXPECT_EQ(PIXEL_RGB(CUBE_BASE + 215), 0xFFFFFFu);
  write_at(5, 5, "A", 7, 1);
  POTOXY(5, 5);
  const auto before = cell_pixels(5, 5);
  INVERTCH();
  EXPECT_EQ(HeadlessScreen::attr(5, 5), 0x71);
  INVERTCH();
  EXPECT_EQ(HeadlessScreen::attr(5, 5), 0x17);
  EXPECT_EQ(cell_pixels(5, 5), before);
  EXPECT_EQ(TEXTATTR(), 0x17);
}

TEST(Screen, CornerFillStaysInsideTheScreenAndTheCorner) {
  HeadlessScreen s;
  // An empty cell at each edge: the fill has no border at all and must stop at the cells it may
  // touch, never run over the image or recurse without limit.
  for (int col : {1, 2, 79, 80}) {
    for (int row : {1, 32}) PAINT_CORNER(col, row, 5, 9);
  }
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int col = x / 8 + 1;
      const int row = y / 16 + 1;
      const bool near = (row == 1 || row == 32) && (col <= 4 || col >= 77);
      if (!near) {
        ASSERT_EQ(HeadlessScreen::pixel(x, y), 0) << x << "," << y;
      }
    }
  }
  // In a balloon corner glyph the fill covers the inside only.
  write_at(20, 10, "\xC6", 6, 7);
  PAINT_CORNER(20, 10, 14, 6);
  EXPECT_EQ(HeadlessScreen::pixel(19 * 8 + 5, 9 * 16 + 8), 14);
  EXPECT_EQ(HeadlessScreen::pixel(19 * 8 + 7, 9 * 16 + 15), 14);
  EXPECT_EQ(HeadlessScreen::pixel(19 * 8 + 0, 9 * 16 + 0), 7);  // outside the rounded corner
  MY_PIXEL(-1, 3);  // out of range: ignored
  MY_PIXEL(327680, 3);
  MY_PIXEL(327679, 3);
  EXPECT_EQ(HeadlessScreen::pixel(639, 511), 3);
}

TEST(Screen, NothingIsDrawnBeforeTheWindowOpens) {
  HeadlessDevice d;
  USE_DEVICE(&d);
  RESET_SCREEN();
  PRITE("abc");
  CLRSCR();
  PSHOWER();
  EXPECT_EQ(d.paint_calls(), 0);
  EXPECT_EQ(SCREEN_MEMORY()[0], 0);
  USE_DEVICE(nullptr);
}

TEST(Screen, VirtualClockTicks) {
  HeadlessScreen s;
  const std::int32_t t0 = PTICKS();
  PDELAY(1000);
  EXPECT_EQ(PTICKS() - t0, 55);
  for (int i = 0; i < 100; ++i) XCHECKER();  // each poll waits 10 ms
  EXPECT_EQ(PTICKS() - t0, 111);
  EXPECT_EQ(TSC(), msec() * (MHZ / 1000));
}

}  // namespace
}  // namespace tov::pcrt
