// Pull-down menus with hot letters and the months mode, the menu bar and the print code-page menu.
#include "base/cp866.h"
#include "frame/mmenu.h"
#include "frame/optflags.h"
#include "print/rupunit.h"
#include "screen/pcrt.h"
#include "ui/clnd2.h"
#include "ui/intmouse.h"
#include "ui/winmenu.h"

namespace tov::winmenu {

namespace {

constexpr std::uint8_t SEPARATOR = 0xC4;

bool months_mode = false;  // the open pull-down is in months mode
constexpr std::uint8_t SEPARATOR_LEFT = 0xC8, SEPARATOR_RIGHT = 0xCE;

void put(std::int32_t x, std::int32_t y, std::uint8_t ch, std::uint8_t attr) {
  if (x < 1 || x > 80 || y < 1 || y > 32 || !SCRMEMORY) return;
  std::size_t o = static_cast<std::size_t>((y - 1) * 80 + (x - 1)) * 2;
  SCRMEMORY[o] = ch;
  SCRMEMORY[o + 1] = attr;
}

std::uint8_t colours(int fg, int bg) { return static_cast<std::uint8_t>((bg & 15) * 16 + (fg & 15)); }

bool is_separator(const MENULINE& line) {
  return !line.empty() && static_cast<std::uint8_t>(line[0]) == SEPARATOR;
}

// One open pull-down: its lines, window and state while it runs.
struct Menu {
  MENUTYPE& lines;
  WINTYPE win;
  std::int32_t n = 0;      // lines in use
  std::int32_t width = 0;  // interior width
  std::int32_t kind = 0;
  bool months = false;
  std::int32_t& position;

  void draw_line(std::int32_t i) {
    if (i < 1 || i > n) return;
    const MENULINE& line = lines[i - 1];
    std::int32_t y = win.y1 + i;
    bool selected = i == position;
    std::uint8_t text_attr = selected ? attr_of(7, 8) : colours(win.text_color, win.background);
    std::uint8_t hot_attr = selected ? attr_of(9, 10) : attr_of(5, 6);
    std::uint8_t edge = colours(win.head_bg, win.background);
    if (is_separator(line)) {
      std::uint8_t a = attr_of(3, 4);
      put(win.x1, y, SEPARATOR_LEFT, a);
      put(win.x2, y, SEPARATOR_RIGHT, a);
    } else if (selected) {
      std::uint8_t a = colours(win.head_bg, optflags::U[8]);
      bool blank_edges = optflags::SCREENCOLOR == 1 || optflags::SCREENCOLOR == 2 || optflags::SCREENCOLOR == 4;
      put(win.x1, y, blank_edges ? ' ' : 0x06, a);
      put(win.x2, y, blank_edges ? ' ' : 0xCF, a);
    } else {
      put(win.x1, y, 0x06, edge);
      put(win.x2, y, 0xCF, edge);
    }
    std::int32_t col = 0;
    bool mark = false;
    for (std::size_t k = 0; k < line.size() && col < width; ++k) {
      char c = line[k];
      if (c == '\\' && !mark) {
        mark = true;
        continue;
      }
      put(win.x1 + 1 + col++, y, static_cast<std::uint8_t>(c), mark ? hot_attr : text_attr);
      mark = false;
    }
    for (; col < width; ++col) put(win.x1 + 1 + col, y, ' ', text_attr);
    pcrt::PSHOWER();
  }

  void draw_all() {
    for (std::int32_t i = 1; i <= n; ++i) draw_line(i);
  }

  // One line up or down with wrap-around, stepping over one separator.
  void step(std::int32_t dir) {
    auto wrap = [&](std::int32_t p) { return p < 1 ? n : p > n ? 1 : p; };
    std::int32_t old = position;
    std::int32_t p = wrap(position + dir);
    if (is_separator(lines[p - 1])) p = wrap(p + dir);
    position = p;
    draw_line(old);
    draw_line(position);
  }

  // The first line whose hot letter folds to the key's folding.
  bool choose_hot_letter(std::uint8_t key) {
    for (std::int32_t i = 1; i <= n; ++i) {
      const MENULINE& line = lines[i - 1];
      for (std::size_t k = 0; k + 1 < line.size(); ++k)
        if (line[k] == '\\' && rupunit::fold(line[k + 1]) == rupunit::RUPTAB[key]) {
          position = i;
          return true;
        }
    }
    return false;
  }
};

// What a click does in an open menu: true when the menu closes.
bool menu_click(Menu& m, bool& redraw) {
  const WINTYPE& w = m.win;
  std::int32_t x = EVENT.x, y = EVENT.y;
  if (EVENT.word == "F1-помощь"_866) {
    // HELP with the current line's text as the context: arrives with the help viewer.
    return false;
  }
  if (x >= w.x1 && x <= w.x2 && y >= w.y1 && y <= w.y2 - 1) {
    std::int32_t d = y - w.y1;
    if (d == 0 || d > m.n || is_separator(m.lines[d - 1])) {
      redraw = false;
      return false;
    }
    m.position = d;
    if (!intmouse::DRAGFLAG) {
      EVENT.key = 13;
      return true;
    }
    return false;
  }
  if (INSIDEMAINMENUFLAG) {
    EVENT.key = y == 1 ? 0 : 27;
    return true;
  }
  return false;
}

// The months mode's clicks and words: the F4/F5 words, and a click on the right part of a
// month line, which sets the first or the last month of the period.
bool months_click(Menu& m) {
  if (EVENT.word == "F4-пеpвый"_866) {
    CLEAREVENT();
    EVENT.key = 190;
  } else if (EVENT.word == "F5-последний"_866) {
    CLEAREVENT();
    EVENT.key = 191;
  }
  const WINTYPE& w = m.win;
  if (EVENT.key != 0 || !(EVENT.x > w.x2 - 18 && EVENT.x <= w.x2 && EVENT.y < w.y2 && EVENT.y - w.y1 > 5))
    return false;
  m.position = EVENT.y - w.y1;
  std::int32_t month = m.position - 5;
  if (month < optflags::G.FIRSTMONTH) {
    EVENT.key = 190;
    LASTF4 = true;
  } else if (month > optflags::G.LASTMONTH) {
    EVENT.key = 191;
    LASTF4 = false;
  } else if (LASTF4) {
    EVENT.key = 191;
    LASTF4 = false;
  } else {
    EVENT.key = 190;
    LASTF4 = true;
  }
  return true;
}

// F4, F5 and Space on the month lines: true when the menu closes.
// F4 or F5 on a month line: the first or the last day of the period from the calendar. A
// choice made by mouse may end the calendar with another click on the menu, which counts as
// the next choice. True when the menu closes.
bool month_period_key(Menu& m, bool by_mouse) {
  auto& g = optflags::G;
  std::int16_t year = g.YEAR;
  for (;;) {
    std::int32_t p = m.position;
    std::int16_t month = static_cast<std::int16_t>(p - 5);
    bool first = EVENT.key == 190;
    if (p <= 5 && !(first && by_mouse)) {
      MSG(first ? " Клавиша F4 не действует в этом пункте меню"_866
                : " Клавиша F5 не действует в этом пункте меню"_866);
      return false;
    }
    if (!first && optflags::CURRENTOPERATIONMODE) {
      MSG(" Клавиша F5 сейчас не действует: включена опция "_866.str() + "\"" +
          "баланс до текущей"_866.str() + "\"");
      mmenu::BUILDDOCMENU(m.lines);
      return false;
    }
    if (month < 1 || month > 12) return false;
    if (by_mouse) {
      if (first) g.FIRSTMONTH = month;
      else {
        g.LASTMONTH = month;
        g.LASTDAY = optflags::MONTHLEN(month, year);
      }
      mmenu::BUILDDOCMENU(m.lines);
      m.draw_all();
    }
    INSIDEMENUFLAG = false;
    clnd2::SELECTCLND(month, first);
    INSIDEMENUFLAG = true;
    if (EVENT.key == 27) return true;
    std::int16_t day = clnd2::CLND2_DAY;
    if (first) {
      if (!(day == 1 && g.FIRSTDAY == 1)) optflags::CBF(month);
      g.FIRSTDAY = day;
      g.FIRSTMONTH = month;
      if (g.FIRSTMONTH > g.LASTMONTH) {
        g.LASTMONTH = g.FIRSTMONTH;
        g.LASTDAY = optflags::MONTHLEN(g.LASTMONTH, year);
      }
      optflags::FIRSTDAYSTORED = false;
    } else {
      if (day != optflags::MONTHLEN(month, year)) optflags::CBF(month);
      g.LASTDAY = day;
      g.LASTMONTH = month;
      if (g.FIRSTMONTH > g.LASTMONTH) {
        g.FIRSTMONTH = g.LASTMONTH;
        g.FIRSTDAY = 1;
      }
    }
    optflags::NOBALANCE = true;
    mmenu::BUILDDOCMENU(m.lines);
    m.draw_all();
    if (!by_mouse) return false;
    do WHEREMOUSE();
    while (BUTTONSTATE != 0);
    if (EVENT.key != 0 || EVENT.y == 0 || !months_click(m)) return false;
  }
}

bool months_key(Menu& m, bool by_mouse) {
  if (EVENT.key == 190 || EVENT.key == 191) return month_period_key(m, by_mouse);
  std::int16_t month = static_cast<std::int16_t>(m.position - 5);
  // Space on a month line: keep facts about postings in that month, or stop keeping them.
  if (EVENT.key == 32 && !INSIDEOPTIONSFLAG && month >= 1 && month <= 12) {
    bool& keep = optflags::STOREFACTSFLAGS[month];
    keep = !keep;
    MSG((keep ? " Будут хpаниться "_866.str() : " Не будут хpаниться "_866.str()) +
        "факты о пpоводках (ta) в "_866.str() + optflags::RUSMONTHR[month].str());
    optflags::CBF(month);
    mmenu::BUILDDOCMENU(m.lines);
    m.draw_all();
    optflags::SAVEOPTIONF();
  }
  return false;
}

}  // namespace

bool months_menu_open() { return INSIDEMENUFLAG && months_mode; }

void INITMENU(MENUTYPE& menu) {
  for (auto& line : menu) line.clear();
}

void OPENMENU(MENUTYPE& menu, std::string_view title, std::int32_t x, std::int32_t y,
              std::int32_t& position, bool months, std::int32_t kind) {
  WINHEAD head(title);
  LASTF4 = false;
  OLDEVENT.alt = false;
  OLDEVENT.word.clear();
  OLDEVENT.key = 255;
  DISABLECURSOR();

  Menu m{menu, {}, 0, 0, kind, months, position};
  while (m.n < 23 && !menu[m.n].empty()) ++m.n;
  for (std::int32_t i = 0; i < m.n; ++i) m.width = MAX(m.width, LENWITHOUTZ(menu[i]));
  if (static_cast<std::int32_t>(head.size()) >= m.width) m.width = static_cast<std::int32_t>(head.size()) + 1;
  if (position > m.n) position = m.n;
  if (m.width == 0 || m.n == 0) {
    position = 0;
    WAITEVENT();
    return;
  }
  if (x + m.width + 3 > 79) x = 76 - m.width;
  if (!INSIDEMAINMENUFLAG && y + m.n > intmouse::V_D + 23) y = intmouse::V_D + 23 - m.n;
  // A menu wider or taller than the screen starts at its edge and is cut there.
  x = MAX(x, 1);
  y = MAX(y, 1);

  CREATEWIN(m.win, x, y, x + m.width + 1, y + m.n + 1);
  SETWINFRAME(m.win, 4);
  if (kind == 0) {
    SETWINCOLOR(m.win, optflags::U[3], optflags::U[4]);
    SETWINHEAD(m.win, head, optflags::U[4], optflags::U[3]);
  } else {
    SETWINCOLOR(m.win, optflags::U[17], optflags::U[18]);
    SETWINHEAD(m.win, head, optflags::U[19], optflags::U[20]);
  }
  INSIDEMENUFLAG = true;
  bool outer_months_mode = months_mode;
  months_mode = months;
  OPENWIN(m.win, false);
  MENUX1 = m.win.x1;
  MENUY1 = m.win.y1;
  MENUX2 = m.win.x2;
  MENUY2 = m.win.y2;

  bool redraw = true;
  for (;;) {
    position = kind == 0 ? MAX(position, 1) : 0;
    position = MIN(position, m.n);
    if (redraw) m.draw_all();
    redraw = true;
    WAITEVENT();
    OLDEVENT = EVENT;
    if ((INSIDEMENUCASFLAG && (EVENT.key == 211 || EVENT.key == 207)) || EVENT.alt ||
        (kind == 1 && (EVENT.key == 195 || EVENT.word == "F9-деpево"_866)))
      break;
    bool by_mouse = months && months_click(m);
    std::uint8_t k = EVENT.key;
    if (k == 0) {
      if (menu_click(m, redraw)) break;
    } else if (k == 8 || k == 9 || k == 13 || k == 27 || k == 203 || k == 205) {
      break;
    } else if (k == 200 || k == 208) {
      if (kind == 0) m.step(k == 200 ? -1 : 1);
      redraw = false;
    } else if (k == 187) {
      // HELP with the current line's text as the context: arrives with the help viewer.
    } else if (k == 189) {
      CALCVALUE = CALC(0);
      EVENT.pending = false;
    } else if (months && (k == 32 || k == 190 || k == 191)) {
      if (months_key(m, by_mouse)) break;
    } else if (m.choose_hot_letter(k)) {
      EVENT.key = 13;
      break;
    }
  }
  CLOSEWIN(m.win);
  KILLWIN(m.win);
  MENUX1 = MENUY1 = MENUX2 = MENUY2 = 0;
  INSIDEMENUFLAG = false;
  months_mode = outer_months_mode;
}

void UMENU(std::string_view text, std::int32_t item, std::int32_t& start, bool highlight) {
  start = 1;
  std::uint8_t normal = attr_of(3, 4), hot = attr_of(5, 6);
  std::uint8_t lit = attr_of(7, 8), lit_hot = attr_of(9, 10);
  std::int32_t count = 0, col = 1;
  bool mark = false;
  for (std::size_t i = 0; i < text.size() && col <= 80; ++i) {
    char c = text[i];
    if (c == ' ' && i + 1 < text.size() && text[i + 1] != ' ') {
      ++count;
      if (count == item) start = col;
    }
    if (c == '\\' && !mark) {
      mark = true;
      continue;
    }
    bool in_item = highlight && count == item && i < 41;
    std::uint8_t a = in_item ? (mark ? lit_hot : lit) : (mark && i < 41 ? hot : normal);
    put(col++, 1, static_cast<std::uint8_t>(c), a);
    mark = false;
  }
  for (; col <= 80; ++col) put(col, 1, ' ', normal);
  pcrt::PSHOWER();
}

std::int32_t MENUPRINTER() {
  MENUTYPE m;
  INITMENU(m);
  m[0] = "Печатать в CP866"_866;
  m[1] = "Печатать в CP866-Тальвира"_866;
  m[2] = "Печатать в KOI8-U"_866;
  m[3] = "Ничего не делать"_866;
  std::int32_t position = 4;
  OPENMENU(m, "", 32, 6, position, false, 0);
  if (EVENT.key != 13 || position == 4) return 0;
  return position;
}

}  // namespace tov::winmenu
