// A bare typing screen: shows every key and click it receives. The headless runner shows it
// until the main menu exists; the X11 tests run it in a real window.
#pragma once

namespace tov::pcrt {

// Opens the screen (PSTARTX, SCRMEMORYADDR) when it is not open, clears it and echoes input:
// characters as themselves, other key codes as [N] ([AN] with Alt held, [CN] with Ctrl), a click
// as (COL,ROW). Returns only through the end of the run (a lost display).
[[noreturn]] void ECHO_SCREEN();

// One step of it: one poll and what it received drawn and flushed. For tests.
void echo_step();
void echo_open();

}  // namespace tov::pcrt
