/*
 * Echoes input on a text screen: echo_open runs once, then each echo_step polls, drains the
 * waiting keys and flushes what was drawn.
 */
#include "screen/echo.h"

#include <cstdio>
#include <string>

#include "screen/pcrt.h"

namespace tov::pcrt {

void echo_open() {
  if (!X_ENABLED()) {
    PSTARTX();
    SCRMEMORYADDR();
  }
  WINDOW(1, 1, 80, 32);
  TEXTBACKGROUND(1);
  TEXTCOLOR(7);
  CLRSCR();
  PSHOWER();
}

void echo_step() {
  XCHECKER();
  if (PBUTTONSTATE()) {
    char text[24];
    std::snprintf(text, sizeof text, "(%d,%d)", PMOUSEX(), PMOUSEY());
    PRITE(text);
  }
  while (KEYPRESSED()) {
    // Modifiers and FRK are read while the key is still pending, before KEYCODE fetches it.
    const bool alt = ISALTPRESSED();
    const bool ctrl = ISCTRLPRESSED();
    const bool extended_key = KEYBOARD().FRK > 255;
    const std::uint8_t k = KEYCODE();
    if (k == 13) {
      PRITELINE();
    } else if (k >= 32 && !alt && !extended_key) {
      PRITE(std::string(1, static_cast<char>(k)));
    } else {
      char text[16];
      // Alt wins over Ctrl when both are held; code 27 alone gives [27].
      std::snprintf(text, sizeof text, "[%s%d]", alt ? "A" : ctrl ? "C" : "", k);
      PRITE(text);
    }
  }
  PSHOWER();
}

void ECHO_SCREEN() {
  echo_open();
  for (;;) echo_step();
}

}  // namespace tov::pcrt
