// The hover wait: polling for a key or a click while the pointer's hints come and go.
#include <string>

#include "base/cp866.h"
#include "frame/optflags.h"
#include "screen/pcrt.h"
#include "ui/balloons.h"
#include "ui/clnd2.h"
#include "ui/intmouse.h"
#include "ui/knobs.h"
#include "ui/winmenu.h"

namespace tov::intmouse {

bool FIRSTSTATE = false;
bool DRAGFLAG = false;

const std::uint8_t NOSECHARS[3][16] = {
    {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01},
    {0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x03, 0x0E, 0x18, 0x30, 0xE0, 0x80, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0x0E, 0x18, 0x30, 0xE0, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
};

void RELOADSCREEN() { knobs::DRAWSPEEDBAR(0); }

namespace {

using namespace winmenu;

std::string last_bar_word;
std::int32_t last_drag_row = 0;

bool window_hints_allowed() {
  return optflags::G.PROGREGIM != 0 && !INSIDEHELPFLAG && !INSIDECALCFLAG && !INSIDEMENUFLAG &&
         !clnd2::INSIDECALENDARFLAG && !INSIDEASKFLAG;
}

// The arrow hints on the top and bottom rows of the top window.
bool window_row_hint(std::int32_t x, std::int32_t y) {
  const WINTYPE* w = LASTWINPTR;
  if (!w || w == &THEFIRSTWINDOW || x < w->x1 + 5 || x > w->x2) return false;
  std::string arrow;
  if (y == w->y1) {
    if ((INSIDEALFAFLAG || optflags::G.PROGREGIM == 5) && x >= w->x2 - 32)
      arrow = x > w->x2 - 17 ? "Стpелка ВПРАВО"_866.str() : "Стpелка ВЛЕВО"_866.str();
    else
      arrow = "Стpелка ввеpх"_866;
  } else if (y == w->y2) {
    arrow = "Стpелка вниз"_866;
  } else {
    return false;
  }
  balloons::BALLOON("Нажимайте здесь\nвместо клавиши \n"_866.str() + "\"" + arrow + "\"", x, y);
  return true;
}

// The month lines of the documents pull-down of the main menu (the menu in months mode): the
// right part sets the first or last month of the period, the rest opens the month.
bool month_line_hint(std::int32_t x, std::int32_t y) {
  if (!INSIDEMAINMENUFLAG || !months_menu_open() || INSIDECALCFLAG || INSIDEHELPFLAG ||
      clnd2::INSIDECALENDARFLAG)
    return false;
  if (!(MENUY1 + 5 < y && y < MENUY2 && MENUX1 < x && x < MENUX2)) return false;
  std::int32_t m = y - MENUY1 - 5;
  if (m < 1 || m > 12) return false;
  const auto& g = optflags::G;
  bool first = m < g.FIRSTMONTH ? true : m > g.LASTMONTH ? false : !LASTF4;
  std::string word = first ? "ПЕРВЫМ"_866.str() : "ПОСЛЕДНИМ"_866.str();
  if (x > MENUX2 - 18) {
    balloons::BALLOON("Нажмите здесь, чтобы\nустановить "_866.str() + optflags::RUSMONTHI[m].str() + "\n" + word +
                          " месяцем\nотчетного пеpиода.\nПопpобуйте пеpедвинуть\nмышь левее..."_866.str(),
                      MENUX2 - 10, y);
  } else {
    balloons::BALLOON("Нажмите, чтобы\nпеpейти ко вводу и\npедактиpованию\nопеpаций в "_866.str() +
                          optflags::RUSMONTHR[m].str() + ".\nПопpобуйте пеpедвинуть\nмышь пpавее..."_866.str(),
                      MENUX1 + 4, y);
  }
  return true;
}

// The hint for the cell under the pointer; the first rule that applies wins.
void show_hints(std::int32_t x, std::int32_t y) {
  bool everywhere = optflags::BALLOONHELPMODE == 3;
  if (everywhere) {
    if (y == 1 && x > 47) return balloons::BALLOON("Веpсия Zembrax от 14.03.2002"_866, 70, 1);
    if (y == 1 && x < 5)
      return balloons::BALLOON("Нажмите здесь,\nчтобы узнать о\nдоступных пpогpамме\npесуpсах"_866, 3, 1);
    if (month_line_hint(x, y)) return;
    const WINTYPE* w = LASTWINPTR;
    std::uint8_t c = SCRCH(x, y);
    if (w && y == w->y1 && x - w->x1 < 4 && x >= w->x1 && (c == 0xD6 || c == 0xD7))
      return balloons::ESCHELP(x, y, c);
    if (y <= 5) return knobs::KNOBHELP(x, y);
    if (y > intmouse::V_D + 31) return knobs::HOTPOINTHELP(x, y);
    // The active-forms bar of the desktop (ACTIVEFNHELP): arrives with the forms menu.
    if (window_hints_allowed() && window_row_hint(x, y)) return;
  }
  if (!balloons::BALLOONTEXT.empty())
    return balloons::BALLOON(balloons::BALLOONTEXT, balloons::BALLOONX, balloons::BALLOONY);
  // The operation-type tree of the rules screen shows its own balloons: arrives with it.
  balloons::CLOSEBALLOON();
}

}  // namespace

void SHOWMOUSE() {
  DRAGFLAG = false;
  WHEREMOUSE();
  FIRSTSTATE = BUTTONSTATE != 0;
  if (FIRSTSTATE) {
    pcrt::PDELAY(150);
    WHEREMOUSE();
    FIRSTSTATE = BUTTONSTATE != 0;
  }
  for (;;) {
    if (pcrt::KEYPRESSED()) break;
    bool click = BUTTONSTATE != 0;
    if (MOUSEY == 1) {
      if (click && MOUSEX >= 1 && MOUSEX <= 49) {
        std::string w = word_at(MOUSEX, 1);
        if (!w.empty() && w != last_bar_word) {
          last_bar_word = w;
          BUTTONSTATE = 1;
          break;
        }
      }
    } else {
      last_bar_word.clear();
      if (INSIDEMAINMENUFLAG && INSIDEMENUFLAG) {
        if (!FIRSTSTATE) {
          if (click) break;
        } else if (!click) {
          break;
        } else if (MOUSEY != last_drag_row) {
          DRAGFLAG = true;
          last_drag_row = MOUSEY;
          break;
        }
      } else if (!FIRSTSTATE) {
        if (click) break;
      } else if (!click) {
        FIRSTSTATE = false;
      }
    }
    show_hints(MOUSEX, MOUSEY);
    WHEREMOUSE();
  }
  if (balloons::THEBALLOON && balloons::THEBALLOON->open) balloons::CLOSEBALLOON();
}

}  // namespace tov::intmouse
