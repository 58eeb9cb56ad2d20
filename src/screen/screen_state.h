// The screen's own state, shared by the sources of module PCRT only.
#pragma once

#include <cstdint>

#include "screen/keys.h"
#include "screen/pcrt.h"

namespace tov::pcrt {

struct ScreenState {
  ScreenDevice* device = nullptr;
  bool X_enabled_OK = false;
  bool font_loaded = false;
  std::uint8_t my_textarea[SCREEN_BYTES] = {};
  std::uint8_t sh_textarea[SCREEN_BYTES] = {};
  std::uint8_t imch_arr[IMAGE_BYTES] = {};
  std::uint8_t my_font[FONT_BYTES] = {};
  bool NeedDrawFlag[COLS * ROWS] = {};  // column-major: column * 32 + row
  bool NeedDraw[ROWS] = {};
  int my_palette = 0;
  int text_fg = 0;
  int text_bg = 0;
  int CursorX = 0;
  int CursorY = 0;
  int WindowX1 = 0;
  int WindowY1 = 0;
  int WindowX2 = 79;
  int WindowY2 = 24;
  // Keyboard and mouse.
  KeyboardState keys;
  std::int32_t mouse_x = 0;
  std::int32_t mouse_y = 0;
  std::int32_t mouse_button = 0;
  ErrorHandler error_handler = nullptr;
  bool ending = false;  // the console dialogue of a lost display has begun
};

extern ScreenState S;

void DrawCh(std::uint8_t code, int col, int row);
void DrawMnemo(bool all);
void my_show();
void mark_dirty(int col, int row);
void ensure_font();

}  // namespace tov::pcrt
