// The event pump, the key slot, the mouse state, the timing services and the end of a run whose
// display is lost.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>

#include "accounts/account.h"
#include "base/exit.h"
#include "frame/optflags.h"
#include "rules/rulesu.h"
#include "screen/device.h"
#include "screen/pcrt.h"
#include "screen/screen_state.h"

namespace tov::pcrt {

std::uint64_t MHZ = 0;

// ---- Timing ---------------------------------------------------------------------------------

// The clock runs in milliseconds; MHZ counts its ticks per second in nanoseconds so that ticks
// per microsecond (MHZ div 1000000) stay meaningful for the profiles.
void mhz() { MHZ = 1000000000ULL; }
std::uint64_t msec() { return device().now_ms(); }
std::uint64_t TSC() { return device().now_ns(); }
std::int32_t PTICKS() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(msec()) / 18); }
void PDELAY(std::int32_t milliseconds) {
  if (milliseconds > 0) device().sleep_ms(static_cast<std::uint32_t>(milliseconds));
}

// ---- A lost display -------------------------------------------------------------------------

namespace {

// Asks a yes/no question on the terminal until the answer is Y or N; the end of standard input
// answers N.
bool ask_console(const char* question) {
  for (;;) {
    std::printf("%s", question);
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line)) {
      std::printf("\n");
      return false;
    }
    const char c = line.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    if (c == 'Y') return true;
    if (c == 'N') return false;
  }
}

}  // namespace

void EEE() {
  if (S.ending) return;  // an error while the dialogue saves: the first dialogue goes on
  S.ending = true;
  if (rulesu::RULESU_CHANGEFLAG && ask_console("There are changes in cas.rul. Save (Y/N)? ")) {
    std::printf("Saving cas.rul...\n");
    rulesu::SAVERULES(true);
  }
  std::printf("\n");
  if (account::ACNT_CHANGEFLAG && ask_console("There are changes in acnt.a3p. Save (Y/N)? ")) {
    std::printf("Saving acnt.a3p...\n");
    account::SAVEACCOUNTS(true, true);
  }
  S.X_enabled_OK = false;  // nothing more reaches the display
  optflags::SAVESTATUS(true);
  std::fflush(stdout);
  exit_program(EXIT_NORMAL);
}

void SET_ERROR_HANDLER(ErrorHandler handler) { S.error_handler = handler; }
void SET_EEE_ADR() { S.error_handler = EEE; }

void DISPLAY_LOST() {
  if (S.error_handler) {
    S.error_handler();
  } else {
    EEE();
  }
}

void START_UNIT() { SET_EEE_ADR(); }

// ---- Keyboard and mouse ---------------------------------------------------------------------

namespace {

void set_position(const RawEvent& e) {
  S.mouse_x = std::clamp(e.x / CELL_W + 1, 1, COLS);
  S.mouse_y = std::clamp(e.y / CELL_H + 1, 1, ROWS);
}

void handle(const RawEvent& e) {
  switch (e.kind) {
    case RawEvent::KeyDown: PressKeyProcedure(S.keys, e.keysym); break;
    case RawEvent::KeyUp: ReleaseKeyProcedure(S.keys, e.keysym); break;
    case RawEvent::ButtonDown:
      S.mouse_button = 1;
      set_position(e);
      break;
    case RawEvent::ButtonUp:
      S.mouse_button = 0;
      set_position(e);
      break;
    case RawEvent::PointerMove: set_position(e); break;
    case RawEvent::Exposed: DrawMnemo(true); break;
    case RawEvent::Destroyed:
      std::printf("Destroy\n");
      DISPLAY_LOST();
      break;
  }
}

}  // namespace

namespace {
// One poll; the sleep keeps idle loops from spinning, a busy caller (a running form) skips it.
void poll(bool idle) {
  S.mouse_button = 0;
  ScreenDevice& d = device();
  d.begin_poll();
  if (idle) d.sleep_ms(10);
  if (!S.X_enabled_OK) return;
  RawEvent e;
  while (S.X_enabled_OK && d.next_event(e)) handle(e);
}
}  // namespace

void XCHECKER() { poll(true); }
void XCHECKER_BUSY() { poll(false); }

bool KEYPRESSED() { return S.keys.FRK != 0; }

std::uint8_t READKEY() {
  const std::uint32_t k = S.keys.FRK;
  if (k == 0) return 0;
  if (k <= 255) {
    S.keys.FRK = 0;
    return static_cast<std::uint8_t>(k);
  }
  S.keys.FRK = (k >> 16) & 0xFF;
  return 0;
}

std::uint8_t KEYCODE() {
  const std::uint8_t c = READKEY();
  if (c != 0) return c;
  const std::uint8_t scan = READKEY();
  return scan < 128 ? static_cast<std::uint8_t>(scan + 128) : scan;
}

bool ISALTPRESSED() { return S.keys.AltPressed != 0; }
bool ISCTRLPRESSED() { return S.keys.CtrlPressed != 0; }
bool ISSHIFTPRESSED() { return false; }
std::int32_t PBUTTONSTATE() { return S.mouse_button; }
std::int32_t PMOUSEX() { return S.mouse_x; }
std::int32_t PMOUSEY() { return S.mouse_y; }
KeyboardState& KEYBOARD() { return S.keys; }

void SET_JCUK() {
  S.keys.JCUK = 1;
  S.keys.QWER = 0;
}
void SET_QWER() {
  S.keys.JCUK = 0;
  S.keys.QWER = 1;
}

}  // namespace tov::pcrt
