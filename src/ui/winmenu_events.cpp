// The event record and the event wait, the key-hint line, messages, the yes/no question and
// the fatal paths.
#include <cstdio>

#include "base/cp866.h"
#include "base/exit.h"
#include "base/fileio.h"
#include "frame/optflags.h"
#include "screen/pcrt.h"
#include "ui/intmouse.h"
#include "ui/knobs.h"
#include "ui/winmenu.h"

namespace tov::winmenu {

EVENTTYPE EVENT;
EVENTTYPE OLDEVENT;
MENUTYPE MN;
std::uint8_t BUTTONSTATE = 0;
std::int16_t MOUSEX = 0, MOUSEY = 0;

bool INSIDEMENUFLAG = false;
bool INSIDEMENUCASFLAG = false;
bool INSIDECALCFLAG = false;
bool INSIDEEDLINEFLAG = false;
bool INSIDEASKFLAG = false;
bool INSIDEMSGFLAG = false;
bool AREYOUSUREFLAG = false;
bool FIRSTED = true;
bool LASTF4 = false;
std::int32_t MENUX1 = 0, MENUY1 = 0, MENUX2 = 0, MENUY2 = 0;

namespace {

bool word_boundary(std::uint8_t c) { return c == 0 || c == 32 || c == 0xB3 || c == 0xBA; }

void put(std::int32_t x, std::int32_t y, std::uint8_t ch, std::uint8_t attr) {
  if (x < 1 || x > 80 || y < 1 || y > 32 || !SCRMEMORY) return;
  std::size_t o = static_cast<std::size_t>((y - 1) * 80 + (x - 1)) * 2;
  SCRMEMORY[o] = ch;
  SCRMEMORY[o + 1] = attr;
}

// The row of the key-hint line: row 29 while the hot-points bar takes the bottom rows.
std::int32_t bmenu_row() {
  bool knobs_rows = intmouse::V_D != 0 && intmouse::V_D != 1;
  return knobs_rows && knobs::HOTPOINTSPRESENT ? 29 : 32;
}

// Writes a hint text into a row: a backslash marks the next character as the hot letter.
void write_hint_row(std::int32_t row, std::string_view text, std::uint8_t normal, std::uint8_t hot) {
  std::int32_t col = 1;
  bool mark = false;
  for (char c : text) {
    if (col > 80) break;
    if (c == '\\' && !mark) {
      mark = true;
      continue;
    }
    put(col++, row, static_cast<std::uint8_t>(c), mark ? hot : normal);
    mark = false;
  }
  for (; col <= 80; ++col) put(col, row, ' ', normal);
  pcrt::PSHOWER();
}

std::int32_t message_row() {
  std::int32_t row = DESKTOPPRESENT ? 31 : 30 + intmouse::V_D;
  return MAX(1, MIN(32, row));
}

}  // namespace

// ---- Keys and the mouse -------------------------------------------------------------------

std::uint8_t SCANKEY() {
  std::uint8_t c = pcrt::READKEY();
  if (c != 0) return c;
  std::uint8_t scan = pcrt::READKEY();
  return scan < 128 ? static_cast<std::uint8_t>(scan + 128) : scan;
}

void WHEREMOUSE() {
  pcrt::XCHECKER();
  BUTTONSTATE = static_cast<std::uint8_t>(pcrt::PBUTTONSTATE());
  MOUSEX = static_cast<std::int16_t>(pcrt::PMOUSEX());
  MOUSEY = static_cast<std::int16_t>(pcrt::PMOUSEY());
}

std::string word_at(std::int32_t x, std::int32_t y) {
  if (x < 1 || x > 80 || y < 1 || y > 32 || !SCRMEMORY) return {};
  std::int32_t c = x;
  while (c > 1 && !word_boundary(SCRCH(c, y))) --c;
  if (word_boundary(SCRCH(c, y))) ++c;
  std::string w;
  for (; c < 80 && !word_boundary(SCRCH(c, y)); ++c) w += static_cast<char>(SCRCH(c, y));
  return w;
}

void CLEAREVENT() {
  EVENT.key = 32;
  EVENT.word.clear();
  EVENT.x = 0;
  EVENT.y = 0;
  EVENT.alt = false;
  EVENT.ctrl = false;
  EVENT.pending = false;
  EVENT.bottom = false;
  EVENT.typed.clear();
}

namespace {

bool close_box_works() { return !INSIDEMAINMENUFLAG || INSIDEHELPFLAG || INSIDECALCFLAG; }

bool on_close_box(std::int32_t x, std::int32_t y) {
  const WINTYPE* top = LASTWINPTR;
  if (!top || y != top->y1 || x - top->x1 >= 4) return false;
  std::uint8_t c = SCRCH(x, y);
  return c == 0xD6 || c == 0xD7;
}

// A click that none of the screen's own targets took goes to the bars.
void give_click_to_bars() {
  if (EVENT.key == 0) knobs::KNOBEVENT();
  if (EVENT.key == 0) knobs::HOTPOINTEVENT();
  // The active-forms bar of the desktop (ACTIVEFNEVENT) takes the remaining clicks while the
  // main screen waits: arrives with the forms menu.
}

}  // namespace

void WAITEVENT() {
  // Without a screen nothing can be read: the wait gives Esc at once.
  if (!screen_open()) {
    CLEAREVENT();
    EVENT.key = 27;
    return;
  }
  knobs::DRAWSPEEDBAR(0);
  if (EVENT.pending) {
    EVENT.pending = false;
    return;
  }
  SAVEBMENUBUFTYPE hints;
  SAVEBMENU(hints);
  bool cursor = pcrt::CURSORENABLEDFLAG;
  if (cursor) pcrt::INVERTCH();
  intmouse::SHOWMOUSE();
  if (cursor) pcrt::INVERTCH();

  EVENT.key = 0;
  EVENT.word.clear();
  EVENT.x = 0;
  EVENT.y = 0;
  EVENT.alt = EVENT.ctrl = EVENT.shift = EVENT.bottom = false;
  EVENT.typed.clear();

  if (pcrt::KEYPRESSED()) {
    EVENT.key = SCANKEY();
    EVENT.alt = pcrt::ISALTPRESSED();
    EVENT.ctrl = pcrt::ISCTRLPRESSED();
  } else if (BUTTONSTATE != 0) {
    EVENT.x = MOUSEX;
    EVENT.y = MOUSEY;
    EVENT.bottom = EVENT.y == 32;
    if (close_box_works() && on_close_box(EVENT.x, EVENT.y) && !intmouse::FIRSTSTATE) {
      do WHEREMOUSE();
      while (BUTTONSTATE != 0);
      CLEAREVENT();
      EVENT.key = 27;
    } else {
      if (!INSIDEMENUFLAG || EVENT.y == 1 || EVENT.y == 32) EVENT.word = word_at(EVENT.x, EVENT.y);
      give_click_to_bars();
    }
  } else {
    EVENT.x = MOUSEX;
    EVENT.y = MOUSEY;
  }
  RESTOREBMENU(hints);
}

// ---- The key-hint line --------------------------------------------------------------------

void BMENU(std::string_view text) {
  std::uint8_t a = attr_of(13, 14);
  write_hint_row(bmenu_row(), text, a, a);
}

void BMENUN(std::string_view text) { BMENU(text); }

void BMENUO(std::string_view text, std::int32_t offset) {
  std::int32_t row = 32 - offset;
  if (row < 1 || row > 32) return;
  std::uint8_t hot = attr_of(13, 14);
  write_hint_row(row, text, offset >= 1 ? attr_of(11, 2) : hot, hot);
}

// Saved and restored on the row BMENU draws, so that a restore always hits the drawn row.
void SAVEBMENU(SAVEBMENUBUFTYPE& buf) {
  buf.fill(0);
  if (!SCRMEMORY) return;
  std::int32_t row = bmenu_row();
  for (std::int32_t x = 1; x <= 80; ++x)
    buf[x - 1] = static_cast<std::uint16_t>(SCRCH(x, row) | (SCRATTRB(x, row) << 8));
}

void RESTOREBMENU(const SAVEBMENUBUFTYPE& buf) {
  if (!SCRMEMORY) return;
  std::int32_t row = bmenu_row();
  for (std::int32_t x = 1; x <= 80; ++x)
    put(x, row, static_cast<std::uint8_t>(buf[x - 1] & 0xFF), static_cast<std::uint8_t>(buf[x - 1] >> 8));
  pcrt::PSHOWER();
}

// ---- Messages and questions ---------------------------------------------------------------

void MSG(std::string_view text) {
  if (!screen_open()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    return;
  }
  INSIDEMSGFLAG = true;
  std::int32_t row = message_row();
  SAVEBMENUBUFTYPE hints;
  SAVEBMENU(hints);
  BMENUN(" Нажмите \\E\\s\\c"_866);
  std::array<std::uint16_t, 79> under{};
  for (std::int32_t x = 1; x <= 79; ++x)
    under[x - 1] = static_cast<std::uint16_t>(SCRCH(x, row) | (SCRATTRB(x, row) << 8));
  std::uint8_t a = attr_of(33, 34);
  std::string_view shown = text.substr(0, 78);
  for (std::int32_t x = 1; x <= 79; ++x)
    put(x, row, x <= static_cast<std::int32_t>(shown.size()) ? static_cast<std::uint8_t>(shown[x - 1]) : ' ', a);
  pcrt::PSHOWER();
  do WAITEVENT();
  while (EVENT.key != 27 && EVENT.key != 0 && !EVENT.alt);
  if (EVENT.alt) EVENT.pending = true;
  for (std::int32_t x = 1; x <= 79; ++x)
    put(x, row, static_cast<std::uint8_t>(under[x - 1] & 0xFF), static_cast<std::uint8_t>(under[x - 1] >> 8));
  RESTOREBMENU(hints);
  INSIDEMSGFLAG = false;
}

void NMSG(std::string_view text, std::int32_t n) { MSG(std::string(text) + NUMSTR(n)); }

bool AREYOUSURE(std::string_view question) {
  if (!screen_open()) return false;  // nobody to answer: the careful answer
  INSIDEASKFLAG = true;
  std::int32_t len = static_cast<std::int32_t>(question.size());
  std::int32_t x1 = (66 - len) / 2 - 1, x2 = 81 - x1;
  WINTYPE w;
  CREATEWIN(w, x1, 11, x2, 13);
  SETWINCOLOR(w, optflags::U[3], optflags::U[4]);
  SETWINFRAME(w, 4);
  OPENWIN(w, false);
  bool yes = true;
  AREYOUSUREFLAG = true;
  auto answer = [&](std::int32_t col, std::string_view text, bool current) {
    pcrt::POTOXY(col, 1);
    pcrt::TEXTCOLOR(static_cast<std::uint8_t>(optflags::U[current ? 7 : 3]));
    pcrt::TEXTBACKGROUND(static_cast<std::uint8_t>(optflags::U[current ? 8 : 4]));
    pcrt::PRITE(text);
  };
  do {
    pcrt::POTOXY(1, 1);
    pcrt::TEXTCOLOR(static_cast<std::uint8_t>(optflags::U[3]));
    pcrt::TEXTBACKGROUND(static_cast<std::uint8_t>(optflags::U[4]));
    pcrt::PRITE(std::string(question) + " ");
    answer(len + 2, "  Да  "_866, yes);
    answer(len + 9, "  Нет "_866, !yes);
    pcrt::PSHOWER();
    WAITEVENT();
    std::uint8_t k = EVENT.key;
    if (k == 203 || k == 205) {
      yes = !yes;
    } else if (!EVENT.alt && (k == 'Y' || k == 'y' || k == 'D' || k == 'd' || k == 0x84 || k == 0xA4)) {
      yes = true;
      EVENT.key = 13;
    } else if (!EVENT.alt && (k == 'N' || k == 'n' || k == 0x8D || k == 0xAD)) {
      yes = false;
      EVENT.key = 13;
    } else if (k == 0 && EVENT.y == 12) {
      if (EVENT.x >= x1 + len + 2 && EVENT.x <= x1 + len + 7) {
        yes = true;
        EVENT.key = 13;
      } else if (EVENT.x >= x1 + len + 8 && EVENT.x <= x1 + len + 14) {
        yes = false;
        EVENT.key = 13;
      }
    }
  } while (EVENT.key != 13);
  AREYOUSUREFLAG = false;
  CLOSEWIN(w);
  KILLWIN(w);
  INSIDEASKFLAG = false;
  return yes;
}

// ---- The fatal paths ----------------------------------------------------------------------

// The check of the last file operation: the same check every module makes through the
// checked file access, whose fatal handler (installed at start-up) ends on the screen.
void IOCHECK(std::int32_t place) { fio::io_check(place); }

void FATALERR(std::string_view text) {
  std::string t(text);
  // Nothing is saved on this path: a display lost while the message is shown ends the run
  // here too, without the console dialogue that would save the status record and the trees.
  pcrt::SET_ERROR_HANDLER([] { exit_program(EXIT_FATAL); });
  MSG(t);
  ABORT(t);
}

}  // namespace tov::winmenu
