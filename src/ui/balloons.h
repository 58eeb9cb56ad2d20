// Balloon hints: a framed box with rounded corners and a pointed tail, shown after the pointer
// rests on a target and closed when it leaves or a key is pressed.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/shortstring.h"

namespace tov::balloons {

struct BALLOONTYPE {
  std::uint8_t tail = 1;  // 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right
  std::int32_t ax = 0, ay = 0;
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ShortString<255> text;
  bool open = false;
  std::int32_t created = 0;           // PTICKS when requested
  std::vector<std::uint16_t> under;   // the rectangle's cells, then the two outer tail cells
  std::int32_t tail_x[2] = {0, 0}, tail_y = 0;
};
using PBALLOON = std::unique_ptr<BALLOONTYPE>;
extern PBALLOON THEBALLOON;  // the one balloon, or none

// A hint that a screen leaves for the hover wait to show.
extern ShortString<255> BALLOONTEXT;
extern std::int32_t BALLOONX, BALLOONY;

void BALLOON(std::string_view text, std::int32_t x, std::int32_t y);
void CLOSEBALLOON();
bool BALLOONPRESENT();
void SETBALLOONTEXT(std::string_view text, std::int32_t x, std::int32_t y);
void LOADNOSECHARS(std::uint8_t kind);
// Writes a cell unless the open balloon or an open menu covers it.
void OUTW(std::int32_t x, std::int32_t y, std::uint16_t word);
void ESCHELP(std::int32_t x, std::int32_t y, std::uint8_t c);

}  // namespace tov::balloons
