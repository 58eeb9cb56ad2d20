// The toolkit on the headless screen: windows, menus, questions, the fatal file check, balloons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/exit.h"
#include "base/fileio.h"
#include "frame/optflags.h"
#include "screen/pcrt.h"
#include "support/headless.h"
#include "support/workdir.h"
#include "ui/balloons.h"
#include "ui/clnd2.h"
#include "ui/intmouse.h"
#include "ui/knobs.h"
#include "ui/winmenu.h"

namespace tov {
namespace {

using namespace winmenu;

// Drives the windowing toolkit through queued input and checks what it leaves in EVENT, in its own
// globals and in screen memory. A test queues its keys, pointer moves, waits and actions first and
// then calls the toolkit function that waits for them, so the actions run in the middle of that
// call and can record what is on the screen just then. The device is told to end when its queue is
// empty; this handler then throws status 99, so a call that wants more input than was queued stops
// the test instead of hanging it.
[[noreturn]] void display_gone() { throw ProgramExit{99}; }

// Sets up the screen, the colours and the toolkit's units anew for each test. Much of the
// toolkit's state is global, so tests that switch a mode or a flag mostly put it back themselves.
struct Toolkit : ::testing::Test {
  testing::HeadlessScreen screen;
  Toolkit() {
    set_exit_hook(throw_on_exit);
    pcrt::SET_ERROR_HANDLER(display_gone);
    screen.device.set_end_when_empty(true);
    // SETCOLORVARIANT takes no argument and works from this global, so the number has to be set
    // first.
    optflags::SCREENCOLOR = 4;
    optflags::SETCOLORVARIANT();
    // 3 lets the balloons appear; the test that wants none sets 1.
    optflags::BALLOONHELPMODE = 3;
    optflags::G.PROGREGIM = 0;
    knobs::START_UNIT();
    INIT_WINMENU_UNIT();
  }
  ~Toolkit() override {
    balloons::CLOSEBALLOON();
    fio::set_fatal_io_handler(nullptr);
    set_exit_hook(nullptr);
  }
  // Returns a copy, so that a picture taken before a call can be compared with the one after it.
  // Each cell is two bytes, the character and then its attribute.
  static std::vector<std::uint8_t> memory() {
    return std::vector<std::uint8_t>(pcrt::SCREEN_MEMORY(), pcrt::SCREEN_MEMORY() + pcrt::SCREEN_BYTES);
  }
  // Gives neighbouring cells different contents, so that text restored one cell or one row off is
  // noticed. The letters repeat after 26 cells and the attributes after 251: cell 0 is 'a' with 0,
  // cell 80, just below it, is 'c' with 80.
  static void fill_pattern() {
    for (int i = 0; i < 80 * 32; ++i) SCRMEMORY[i * 2] = static_cast<std::uint8_t>('a' + i % 26), SCRMEMORY[i * 2 + 1] = static_cast<std::uint8_t>(i % 251);
    pcrt::PSHOWER();
  }
};

TEST_F(Toolkit, OpeningAndClosingAWindowRestoresTheScreenByteForByte) {
  // The rectangles touch or cross the screen edges: one reaches column 80 and row 32, one begins
  // at (-5, -3), one covers the whole screen. Saving and restoring must clip in the same way, or
  // the comparison with the old memory fails.
  struct Rect {
    int x1, y1, x2, y2;
    bool titled;
  } rects[] = {{10, 5, 40, 15, true}, {60, 20, 80, 32, false}, {70, 28, 79, 32, true},
               {-5, -3, 20, 8, true}, {1, 1, 80, 32, false}};
  for (const auto& r : rects) {
    SCOPED_TRACE(r.x1);
    fill_pattern();
    auto before = memory();
    WINTYPE w;
    CREATEWIN(w, r.x1, r.y1, r.x2, r.y2);
    SETWINCOLOR(w, 0, 7);
    if (r.titled) SETWINHEAD(w, "Заголовок"_866, 15, 1);
    SETWINFRAME(w, 4);
    OPENWIN(w, true);
    // The first window has 29 by 9 cells inside its frame, 261 in all, so 300 signs overrun it.
    pcrt::PRITE(std::string(300, 'X'));  // text stays inside the window
    EXPECT_NE(memory(), before);
    CLOSEWIN(w);
    KILLWIN(w);
    EXPECT_EQ(memory(), before);
    // w is destroyed at the end of the pass, so the chain of windows must lead back to its root
    // and not to w.
    EXPECT_EQ(LASTWINPTR, &THEFIRSTWINDOW);
  }
}

TEST_F(Toolkit, RaisedFrameShowsATitleBarOrItsCornerGlyphs) {
  WINTYPE w;
  CREATEWIN(w, 10, 5, 30, 10);
  SETWINCOLOR(w, 0, 7);
  // Frame 2 is turned into 4 by the setter, so the window opens with the same raised frame as one
  // that asked for 4.
  SETWINFRAME(w, 2);
  EXPECT_EQ(w.frame, 4);
  OPENWIN(w, false);
  EXPECT_EQ(SCRCH(10, 5), 0xC9);
  EXPECT_EQ(SCRCH(30, 5), 0xCA);
  EXPECT_EQ(SCRCH(30, 10), 0xCB);
  EXPECT_EQ(SCRCH(10, 10), 0xCC);
  EXPECT_EQ(SCRCH(20, 5), 0xCD);
  CLOSEWIN(w);
  // CLOSEWIN only takes the window off the screen. The same w can be given a title and opened
  // again until KILLWIN.
  SETWINHEAD(w, "Окно"_866, 15, 1);
  OPENWIN(w, false);
  EXPECT_EQ(SCRCH(10, 5), 0xD6);  // close box
  EXPECT_EQ(SCRCH(11, 5), 0xD7);
  EXPECT_EQ(SCRCH(30, 5), ' ');
  // The background is in the high four bits: 1 * 16 + 15 is 31, for foreground 15 on background 1
  // as given to SETWINHEAD.
  EXPECT_EQ(SCRATTRB(30, 5), 1 * 16 + 15);
  // The title is centred: in columns 10 to 30 four letters starting at 18 leave 8 cells on the
  // left and 9 on the right.
  EXPECT_EQ(screen.text(18, 5, 4), "Окно");
  CLOSEWIN(w);
  KILLWIN(w);
}

TEST_F(Toolkit, ScrollThumbClampsToTheTrack) {
  WINTYPE w;
  CREATEWIN(w, 10, 5, 30, 15);
  SETWINCOLOR(w, 0, 7);
  SETWINFRAME(w, 4);
  OPENWIN(w, true);
  // The window's rows 5 to 15 leave a track on rows 7 to 13, so lift runs from 0 to 6 and the
  // thumb is on row 7 + lift. A share of -0.5 is cut to the top, row 7, and 2.0 to the bottom, row
  // 13, where the thumb's old cell must turn back into track (0xB0).
  SETWINLIFT(w, -0.5);
  EXPECT_EQ(w.lift, 0);
  EXPECT_EQ(SCRCH(30, 7), 0xFE);
  SETWINLIFT(w, 2.0);
  EXPECT_EQ(w.lift, 6);
  EXPECT_EQ(SCRCH(30, 13), 0xFE);
  EXPECT_EQ(SCRCH(30, 7), 0xB0);
  CLOSEWIN(w);
  KILLWIN(w);
}

struct MenuCase {
  const char* script;
  std::int32_t position;
  std::uint8_t key;
};

std::int32_t run_menu(Toolkit& t, const std::string& script, std::uint8_t& key) {
  t.screen.script(script);
  MENUTYPE m;
  INITMENU(m);
  m[0] = "\\Открыть"_866;
  m[1] = "\\Сохранить"_866;
  m[2] = "\\Печать"_866;
  std::int32_t position = 1;
  OPENMENU(m, "", 20, 10, position, false, 0);
  key = EVENT.key;
  return position;
}

TEST_F(Toolkit, MenuChosenByArrowsHotLetterOrClickGivesTheSameLine) {
  // The menu window is (20, 10)-(31, 14); its second line is on row 12.
  const std::string scripts[] = {"<Down> <Enter>", "\"c\"", "\"C\"", "\"с\"", "\"С\"", "<wait 50> <click 24 12>",
                                 "<Up> <Up> <Enter>"};
  for (const auto& s : scripts) {
    SCOPED_TRACE(s);
    std::uint8_t key;
    EXPECT_EQ(run_menu(*this, s, key), 2);
    EXPECT_EQ(key, 13);
    EXPECT_FALSE(INSIDEMENUFLAG);
  }
}

TEST_F(Toolkit, EscLeavesAMenuWithoutAChoiceAndRestoresTheScreen) {
  auto before = memory();
  std::uint8_t key;
  run_menu(*this, "<Down> <Esc>", key);
  EXPECT_EQ(key, 27);
  // The button bar was drawn by the wait; everything else is as before.
  auto after = memory();
  // A row is 80 cells of 2 bytes, 160 in all. Comparing row by row lets a failure name the row.
  for (int row = 6; row <= 32; ++row)
    EXPECT_EQ(std::memcmp(&after[(row - 1) * 160], &before[(row - 1) * 160], 160), 0) << row;
}

// With no lines to choose from, OPENMENU still waits for one key, and the incoming position 3 is
// replaced by 0, which stands for no choice.
TEST_F(Toolkit, EmptyMenuConsumesOneEvent) {
  screen.script("<Enter>");
  MENUTYPE m;
  INITMENU(m);
  std::int32_t position = 3;
  OPENMENU(m, "", 20, 10, position, false, 0);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(EVENT.key, 13);
}

TEST_F(Toolkit, AreYouSureAnswersYesAndNo) {
  struct Case {
    const char* script;
    bool yes;
  } cases[] = {{"<Enter>", true},      {"<Right> <Enter>", false}, {"\"n\"", false},
               {"\"д\"", true},        {"<Esc> <Right> <Right> <Enter>", true},
               {"\"н\"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    screen.script(c.script);
    EXPECT_EQ(AREYOUSURE("Удалить?"_866), c.yes);
    EXPECT_FALSE(INSIDEASKFLAG);
  }
}

TEST_F(Toolkit, AFailedFileCheckShowsTheErrorClearsTheScreenAndEndsFatally) {
  fill_pattern();
  std::string shown;
  screen.device.push_wait(30);
  // IOCHECK wipes the message before it ends the program, so row 28 has to be read while the
  // message still waits for its Esc.
  screen.device.push_action([&](pcrt::HeadlessDevice&) { shown = testing::HeadlessScreen::row(28); });
  screen.script("<Esc>");
  fio::File f;
  // Armed right before the open, so that it is this operation that fails; clear_faults() below
  // disarms it before other file work is done.
  fio::fail_operation(1);
  f.open_read("/nonexistent");
  // Keeps -1 if IOCHECK returns. It is expected not to: the exit hook set by the fixture turns the
  // end of the program into a ProgramExit that can be caught here.
  int status = -1;
  try {
    IOCHECK(4711);
  } catch (const ProgramExit& e) {
    status = e.status;
  }
  fio::clear_faults();
  EXPECT_EQ(status, EXIT_FATAL);
  EXPECT_EQ(shown.rfind("DISK I/O ERROR 4711 (5) ", 0), 0u) << shown;
  EXPECT_EQ(testing::HeadlessScreen::row(1).rfind("DISK I/O ERROR 4711 (5)", 0), 0u);
  for (int r = 2; r <= 32; ++r) EXPECT_EQ(testing::HeadlessScreen::row(r), std::string(80, ' ')) << r;
}

TEST_F(Toolkit, AbortEndsWithTheStatusItIsGiven) {
  fill_pattern();
  // Gives the status the program would have ended with, or -1 if stop() came back. No input is
  // queued, so an ABORT that waited for a key would show up as 99.
  auto status_of = [](auto&& stop) {
    try {
      stop();
    } catch (const ProgramExit& e) {
      return e.status;
    }
    return -1;
  };
  EXPECT_EQ(status_of([] { ABORT("", EXIT_NORMAL); }), EXIT_NORMAL);
  // Without a second argument ABORT ends with the fatal status.
  EXPECT_EQ(status_of([] { ABORT("FATAL"); }), EXIT_FATAL);
  for (int r = 2; r <= 32; ++r) EXPECT_EQ(testing::HeadlessScreen::row(r), std::string(80, ' ')) << r;
}

TEST_F(Toolkit, MessageClosedByAnAltKeyLeavesItPending) {
  screen.script("<Alt-1>");
  MSG(" Проверка"_866);
  EXPECT_TRUE(EVENT.pending);
  EXPECT_EQ(EVENT.key, 232);
  // A pending event is handed out again without reading the device. The queue is empty by now, so
  // a real read would end the test through display_gone.
  WAITEVENT();
  EXPECT_EQ(EVENT.key, 232);
  EXPECT_FALSE(EVENT.pending);
}

TEST_F(Toolkit, BalloonAppearsOverTheButtonBarAfterTheWaitAndGoesOnAKey) {
  bool early = true, late = false;
  std::string late_rows;
  screen.device.push_wait(30);
  screen.device.push_move(4, 3);
  // The balloon must still be closed after 100 and open after 300 more. Both are looked at from
  // inside the wait, because the key at the end closes it.
  screen.device.push_wait(100);
  screen.device.push_action([&](pcrt::HeadlessDevice&) { early = balloons::THEBALLOON && balloons::THEBALLOON->open; });
  screen.device.push_wait(300);
  screen.device.push_action([&](pcrt::HeadlessDevice&) {
    late = balloons::THEBALLOON && balloons::THEBALLOON->open;
    for (int r = 5; r <= 12; ++r) late_rows += testing::HeadlessScreen::row(r) + "\n";
  });
  screen.script("\"x\"");
  // WAITEVENT draws the button bar itself. Drawing it beforehand keeps it out of the comparison of
  // before with the memory at the end.
  knobs::DRAWSPEEDBAR(0);
  auto before = memory();
  WAITEVENT();
  EXPECT_EQ(EVENT.key, 'x');
  EXPECT_FALSE(early);
  EXPECT_TRUE(late);
  EXPECT_NE(late_rows.find("Режим ввода и"), std::string::npos) << late_rows;
  EXPECT_FALSE(balloons::BALLOONPRESENT());
  EXPECT_EQ(memory(), before);
}

TEST_F(Toolkit, NoBalloonsWhenTheyAreSwitchedOff) {
  optflags::BALLOONHELPMODE = 1;
  bool seen = false;
  screen.device.push_wait(30);
  screen.device.push_move(4, 3);
  screen.device.push_wait(500);
  // Asks for a balloon that is present at all, not only an open one, since a balloon exists for a
  // while before it is shown.
  screen.device.push_action([&](pcrt::HeadlessDevice&) { seen = balloons::BALLOONPRESENT(); });
  screen.script("\"x\"");
  WAITEVENT();
  EXPECT_FALSE(seen);
}

TEST_F(Toolkit, BalloonNearTheEdgeStaysOnTheScreen) {
  std::string text = "Очень длинная стpока подсказки, котоpая не влезает\nвтоpая\nтpетья"_866.str();
  balloons::BALLOON(text, 78, 31);
  // BALLOON opens nothing on its first call; it notes the time and opens on a later call once ten
  // ticks have gone by. Moving the creation time back by 20 replaces the wait.
  balloons::THEBALLOON->created -= 20;
  balloons::BALLOON(text, 78, 31);
  ASSERT_TRUE(balloons::THEBALLOON->open);
  const auto& b = *balloons::THEBALLOON;
  EXPECT_GE(b.x1, 1);
  EXPECT_LE(b.x2, 78);
  EXPECT_GE(b.y1, 1);
  EXPECT_LE(b.y2, 32);
  // The anchor (78, 31) is in the lower right quarter, so the balloon goes up and to the left of
  // it and its tail is number 4.
  EXPECT_EQ(b.tail, 4);
}

TEST_F(Toolkit, ClickOnTheButtonBarGivesItsKey) {
  screen.script("<wait 50> <click 9 3>");
  WAITEVENT();
  // A button on the bar acts as an Alt key, so the click must leave both the key and the alt flag
  // as the keyboard would.
  EXPECT_EQ(EVENT.key, 234);
  EXPECT_TRUE(EVENT.alt);
}

TEST_F(Toolkit, LineEditorInsertsReplacesAndEnds) {
  struct Case {
    const char* start;
    bool first_clears;
    const char* script;
    const char* result;
    // With first_clears the first typed sign replaces the old text (abc becomes x), but a cursor
    // move before it cancels that (axbc). The field holds 5 signs, so inserting z into abcde
    // pushes the e out. Ctrl-Y cuts from the cursor to the end. Home, End and Tab leave the field
    // and are reported as its key, and Esc keeps the changes made so far.
    std::uint8_t key;
  } cases[] = {
      {"abc", true, "\"x\" <Enter>", "x", 13},
      {"abc", true, "<Right> \"x\" <Enter>", "axbc", 13},
      {"abcde", false, "\"z\" <Enter>", "zabcd", 13},
      {"abcde", false, "<Right> <Right> <Backspace> <Home>", "acde", 199},
      {"abcde", false, "<End>", "abcde", 207},
      {"abcde", false, "<Right> <Right> <Ctrl-Y> <Tab>", "ab", 9},
      {"abcde", false, "<Del> <Esc>", "bcde", 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    screen.script(c.script);
    // Back to the whole screen, so that POTOXY counts from its corner and not from that of a
    // window.
    pcrt::WINDOW(1, 1, 80, 32);
    pcrt::POTOXY(10, 20);
    std::string text = c.start;
    EDST(text, 5, false, c.first_clears, 0);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(EVENT.key, c.key);
  }
}

TEST_F(Toolkit, AmountFieldRoundsHalvesUpAndReadsItsText) {
  pcrt::WINDOW(1, 1, 80, 32);
  pcrt::POTOXY(10, 20);
  // Exactly representable in binary, so it is a true half: it must show as 0.13, where rounding to
  // even would give 0.12.
  double v = 0.125;
  screen.script("<Enter>");
  EDREAL(v, 10, 2);
  EXPECT_EQ(testing::HeadlessScreen::text(10, 20, 10), "      0.13");
  screen.script("\"12.\" <Enter>");
  EDREAL(v, 10, 2);
  EXPECT_DOUBLE_EQ(v, 12.0);
  screen.script("\"1-2\" <Enter>");
  EDREAL(v, 10, 2);
  EXPECT_DOUBLE_EQ(v, 12.0);  // not a number: the value stays
  std::int32_t n = 5;
  // Typing clears the old value, so 42 over 5 gives 42 and not 425.
  screen.script("\"42\" <Enter>");
  EDINT(n, 6);
  EXPECT_EQ(n, 42);
}

TEST_F(Toolkit, CalendarPicksDaysByKeysAndDigits) {
  optflags::G.YEAR = 2002;
  struct Case {
    std::int16_t month;
    bool first;
    const char* script;
    // first selects whether the calendar opens on day 1 or on the last day. Down from 31 wraps to
    // 1. Digits join while they make a day of the month: 1 and 5 give 15, but 32 is no day, so
    // after 3 the 2 starts again and gives 2. Right and Left cancel out, and one more Left from
    // day 1 gives 31.
    std::int16_t day;
  } cases[] = {
      {1, true, "<Enter>", 1},           {1, false, "<Enter>", 31},       {1, false, "<Down> <Enter>", 1},
      {1, true, "\"3\" \"2\" <Enter>", 2}, {1, true, "\"1\" \"5\" <Enter>", 15}, {1, true, "<Right> <Left> <Left> <Enter>", 31},
      {2, true, "<End> <Enter>", 28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    screen.script(c.script);
    clnd2::SELECTCLND(c.month, c.first);
    EXPECT_EQ(clnd2::CLND2_DAY, c.day);
    EXPECT_FALSE(clnd2::INSIDECALENDARFLAG);
  }
}

TEST_F(Toolkit, MenuPositionsWrapAndSkipOneSeparator) {
  struct Case {
    std::int32_t start;
    const char* script;
    std::int32_t position;
  } cases[] = {
      {7, "<Enter>", 5},          // clipped to the last line
      {1, "<Up> <Enter>", 5},     // from the first line to the last
      {5, "<Down> <Enter>", 1},   // from the last line to the first
      {1, "<Down> <Enter>", 3},   // over the separator on line 2
      {3, "<Down> <Enter>", 5},   // over the separator on line 4
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    screen.script(c.script);
    // Positions count from 1 and m from 0, so the separators m[1] and m[3] are positions 2 and 4.
    MENUTYPE m;
    INITMENU(m);
    m[0] = "\\Один"_866;
    m[1] = "\xC4\xC4\xC4\xC4\xC4";
    m[2] = "\\Два"_866;
    m[3] = "\xC4\xC4\xC4\xC4\xC4";
    m[4] = "\\Тpи"_866;
    std::int32_t position = c.start;
    OPENMENU(m, "", 20, 10, position, false, 0);
    EXPECT_EQ(EVENT.key, 13);
    EXPECT_EQ(position, c.position);
  }
}

TEST_F(Toolkit, ReadingMenuHasNoSelection) {
  screen.script("<Down> <Enter>");
  MENUTYPE m;
  INITMENU(m);
  m[0] = "one";
  m[1] = "two";
  std::int32_t position = 2;
  // The last argument 1 makes a menu for reading only: Enter closes it, but position comes back as
  // 0 whatever it was.
  OPENMENU(m, "", 20, 10, position, false, 1);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(EVENT.key, 13);
}

TEST_F(Toolkit, PrinterMenuGivesTheLineOrNothing) {
  screen.script("<Up> <Up> <Up> <Enter>");
  EXPECT_EQ(MENUPRINTER(), 1);
  screen.script("<Enter>");
  EXPECT_EQ(MENUPRINTER(), 0);
  screen.script("<Up> <Esc>");
  EXPECT_EQ(MENUPRINTER(), 0);
}

TEST_F(Toolkit, MenuWiderThanTheScreenIsCutAtItsEdge) {
  fill_pattern();
  screen.script("<Esc>");
  MENUTYPE m;
  INITMENU(m);
  m[0] = std::string(45, 'w');
  m[1] = std::string(45, 'v');
  std::int32_t position = 1;
  // From column 50 the lines of 45 signs and the title of 60 would run past column 80, and from
  // row 31 two lines do not fit above the lower edge. The check is that the menu still opens and
  // ends by Esc.
  OPENMENU(m, std::string(60, 't'), 50, 31, position, false, 0);
  EXPECT_EQ(EVENT.key, 27);
}

TEST_F(Toolkit, ClickedWordIsBoundedByBlanksAndLines) {
  BMENU(" \\F1-помощь  \\Esc-выход"_866);
  struct Case {
    int x;
    // The hot-letter marks are not drawn, so the words are in columns 2 to 10 and 13 to 21. The
    // blank right before a word belongs to it, so columns 1 and 12 find a word, while column 11,
    // followed by another blank, finds none.
    const char* word;
  } cases[] = {{2, "F1-помощь"}, {6, "F1-помощь"}, {1, "F1-помощь"}, {11, ""}, {12, "Esc-выход"},
               {15, "Esc-выход"}, {40, ""}};
  for (const auto& c : cases) {
    std::string expected;
    // The _866 suffix works on literals only, so a word from the table is converted at run time.
    cp866::from_utf8(c.word, expected);
    EXPECT_EQ(word_at(c.x, 32), expected) << c.x;
  }
  screen.script("<wait 50> <click 12 32>");
  WAITEVENT();
  // A click on the hint row is no key: the caller has to look at bottom and word to learn what was
  // hit.
  EXPECT_EQ(EVENT.key, 0);
  EXPECT_TRUE(EVENT.bottom);
  EXPECT_EQ(EVENT.word, "Esc-выход"_866);
  CLEAREVENT();
  // A cleared event holds the code of a blank, 32, and not 0, which here marks a click.
  EXPECT_EQ(EVENT.key, 32);
  EXPECT_TRUE(EVENT.word.empty());
}

TEST_F(Toolkit, MenuBarHighlightsTheItemFromItsBlank) {
  std::int32_t start = 0;
  UMENU(" ■ \\Документы  \\Пpавила"_866, 2, start, true);
  // Given 0, UMENU chooses the first item and returns the column of the blank before it. The text
  // has blanks in columns 1 and 3 and the square in 2, so the item starts at 4 and its highlight
  // at 3.
  EXPECT_EQ(start, 3);
  EXPECT_EQ(SCRATTRB(3, 1), attr_of(7, 8));
  EXPECT_EQ(SCRATTRB(4, 1), attr_of(9, 10));  // the hot letter Д
  EXPECT_EQ(SCRATTRB(5, 1), attr_of(7, 8));
  EXPECT_EQ(SCRATTRB(2, 1), attr_of(3, 4));
  EXPECT_EQ(SCRATTRB(15, 1), attr_of(5, 6));  // П of the next item
  EXPECT_EQ(SCRATTRB(80, 1), attr_of(3, 4));
}

TEST_F(Toolkit, KeyHintRowIsSavedWhereItIsDrawn) {
  intmouse::V_D = 5;
  knobs::HOTPOINTSPRESENT = false;
  DESKTOPPRESENT = false;
  BMENU("abc");
  EXPECT_EQ(SCRCH(1, 32), 'a');
  SAVEBMENUBUFTYPE saved;
  SAVEBMENU(saved);
  BMENU("xyz");
  // The saved row must return to where it was drawn: row 32 here, but with hot points present the
  // hints are on row 29, as checked below.
  RESTOREBMENU(saved);
  EXPECT_EQ(SCRCH(1, 32), 'a');
  knobs::HOTPOINTSPRESENT = true;
  BMENU("row");
  EXPECT_EQ(SCRCH(1, 29), 'r');
  intmouse::V_D = -2;
  knobs::HOTPOINTSPRESENT = false;
}

TEST_F(Toolkit, HotPointsKeypadGivesDigitsAndBackspace) {
  optflags::G.PROGREGIM = 2;
  knobs::DRAWHOTPOINTSBAR();
  const auto& pad = knobs::HPA[2].entries[0];
  EXPECT_EQ(pad.x, 2);
  struct Case {
    int dx;
    // The keys are two columns apart: 1 is at offset 1, 2 at 3, and the tenth, 0, at 1 + 9 * 2 =
    // 19. Backspace is wider and answers at 23 and 24.
    std::uint8_t key;
  } cases[] = {{1, '1'}, {3, '2'}, {19, '0'}, {21, '.'}, {23, 8}, {24, 8}};
  for (const auto& c : cases) {
    screen.script("<wait 50> <click " + std::to_string(pad.x + c.dx) + " 31>");
    WAITEVENT();
    EXPECT_EQ(EVENT.key, c.key) << c.dx;
  }
  optflags::G.PROGREGIM = 0;
  knobs::HOTPOINTSPRESENT = false;
}

TEST_F(Toolkit, HotPointOfTheAccountsScreenGivesItsKey) {
  optflags::G.PROGREGIM = 3;
  knobs::DRAWHOTPOINTSBAR();
  const auto& e = knobs::HPA[3].entries[1];
  // The click is on row 30 and the label checked below on row 31: one hot point covers both rows.
  screen.script("<wait 50> <click " + std::to_string(e.x + 2) + " 30>");
  WAITEVENT();
  EXPECT_EQ(EVENT.key, 195);
  EXPECT_EQ(testing::HeadlessScreen::text(e.x + 1, 31, 17), " Коppеспонденции ");
  optflags::G.PROGREGIM = 0;
  knobs::HOTPOINTSPRESENT = false;
}

TEST_F(Toolkit, BalloonWaitsTenTicksAndIsPlacedByTheAnchorsQuarter) {
  balloons::BALLOON("abc\ndefgh\n"_866, 10, 5);
  ASSERT_TRUE(balloons::BALLOONPRESENT());
  EXPECT_FALSE(balloons::THEBALLOON->open);
  pcrt::PDELAY(100);
  // Has to be called again with the same text and anchor, since it is the call that checks the
  // time and opens the balloon.
  balloons::BALLOON("abc\ndefgh\n"_866, 10, 5);
  EXPECT_FALSE(balloons::THEBALLOON->open);
  pcrt::PDELAY(100);
  balloons::BALLOON("abc\ndefgh\n"_866, 10, 5);
  ASSERT_TRUE(balloons::THEBALLOON->open);
  const auto& b = *balloons::THEBALLOON;
  // Width 6 (the line feed counts), two lines (the last line feed adds none).
  EXPECT_EQ(b.tail, 1);
  // In the upper left quarter the box starts two columns right of the anchor and one row below it:
  // 10 + 2 = 12 and 5 + 1 = 6. Adding the text and the far border gives x2 = 12 + 6 + 1 = 19 and
  // y2 = 6 + 2 + 1 = 9.
  EXPECT_EQ(b.x1, 12);
  EXPECT_EQ(b.x2, 19);
  EXPECT_EQ(b.y1, 6);
  EXPECT_EQ(b.y2, 9);
  EXPECT_EQ(SCRCH(12, 6), 15);  // the tail joins the corner
  EXPECT_EQ(SCRCH(11, 6), 19);
  EXPECT_EQ(SCRCH(10, 6), 20);
  EXPECT_EQ(SCRCH(19, 6), 0x01);
  EXPECT_EQ(testing::HeadlessScreen::text(13, 7, 5), "abc  ");
  EXPECT_EQ(testing::HeadlessScreen::text(13, 8, 5), "defgh");
  // The button bar drawn under it leaves it whole.
  auto open = memory();
  knobs::DRAWSPEEDBAR(0);
  EXPECT_EQ(SCRCH(12, 6), 15);
  balloons::CLOSEBALLOON();
  balloons::BALLOON("one line", 70, 28);
  pcrt::PDELAY(200);
  balloons::BALLOON("one line", 70, 28);
  ASSERT_TRUE(balloons::THEBALLOON->open);
  EXPECT_EQ(balloons::THEBALLOON->tail, 4);
  // The same distances mirrored: 70 - 2 = 68 and 28 - 1 = 27 are the near edges. With 8 signs and
  // one line the far ones are 68 - 8 - 1 = 59 and 27 - 1 - 1 = 25.
  EXPECT_EQ(balloons::THEBALLOON->x2, 68);
  EXPECT_EQ(balloons::THEBALLOON->x1, 59);
  EXPECT_EQ(balloons::THEBALLOON->y2, 27);
  EXPECT_EQ(balloons::THEBALLOON->y1, 25);
}

TEST_F(Toolkit, CalendarShowsWeeksAsColumns) {
  optflags::G.YEAR = 2002;
  clnd2::CALMONTH = 9;  // 1 September 2002 was a Sunday
  // Reads G.YEAR and CALMONTH, so both are set before it. The first index is the weekday, 1 for
  // Monday to 7 for Sunday, the second the week, and 0 marks a cell without a day. With the month
  // starting on weekday f, a cell holds 7 * week + weekday - f + 1: for September 7 * 5 + 1 - 7 +
  // 1 = 30.
  clnd2::FILLCALMATR();
  EXPECT_EQ(clnd2::CALMATR[7][0], 1);
  EXPECT_EQ(clnd2::CALMATR[1][0], 0);
  EXPECT_EQ(clnd2::CALMATR[1][1], 2);
  EXPECT_EQ(clnd2::CALMATR[1][5], 30);
  clnd2::CALMONTH = 3;  // March 2002 begins on a Friday and fills the sixth column
  clnd2::FILLCALMATR();
  EXPECT_EQ(clnd2::CALMATR[5][0], 1);
  EXPECT_EQ(clnd2::CALMATR[7][4], 31);
  clnd2::CALMONTH = 6;  // June 2002 begins on a Saturday
  clnd2::FILLCALMATR();
  EXPECT_EQ(clnd2::CALMATR[1][5], 0);
  EXPECT_EQ(clnd2::CALMATR[7][4], 30);
  clnd2::CALMONTH = 12;  // December 2002 begins on a Sunday: 31 reaches the sixth column
  clnd2::FILLCALMATR();
  EXPECT_EQ(clnd2::CALMATR[2][5], 31);
}

TEST_F(Toolkit, CalendarClicksChooseADayOrAcceptTheSelected) {
  optflags::G.YEAR = 2002;
  // The window is (30, 9)-(52, 17); January 2002 begins on a Tuesday, so the 15th is in the
  // third column (interior column 10) on the Tuesday row (interior row 2).
  screen.script("<wait 50> <click 41 11>");
  clnd2::SELECTCLND(1, true);
  // A click on a day both selects and accepts it, so the key is 13 as after Enter.
  EXPECT_EQ(clnd2::CLND2_DAY, 15);
  EXPECT_EQ(EVENT.key, 13);
  // A click inside the window but beside the days accepts the day already selected, here 31 from
  // End.
  screen.script("<End> <wait 50> <click 31 10>");  // on a weekday name
  clnd2::SELECTCLND(1, true);
  EXPECT_EQ(clnd2::CLND2_DAY, 31);
  EXPECT_EQ(EVENT.key, 13);
  screen.script("<Esc>");
  clnd2::SELECTCLND(1, true);
  // The key is what tells a cancelled calendar from a chosen day.
  EXPECT_EQ(EVENT.key, 27);
}

TEST_F(Toolkit, FieldRefusesTheSystemsOwnSigns) {
  pcrt::WINDOW(1, 1, 80, 32);
  pcrt::POTOXY(10, 20);
  std::string text;
  // F11 gives the middle dot, the check mark, Ё ё Ґ ...: the first two and Ґ are refused.
  screen.script("<F11> <F11> <F11> <F11> <F11> <Enter>");
  EDST(text, 10, false, true, 0);
  // In CP866 these are Ё and ё. A refused sign still uses up its press of F11, so five presses
  // leave only two letters.
  EXPECT_EQ(text, "\xF0\xF1");
}

TEST_F(Toolkit, AskStringValueEditsInItsWindow) {
  auto before = memory();
  screen.script("\"abc\" <Enter>");
  std::string text = "old";
  ASKSTRINGVALUE("Имя: "_866, text, 10);
  // This field does not clear on the first typed sign: abc is inserted before old. The amount
  // field below does, so 2.5 replaces 5.
  EXPECT_EQ(text, "abcold");
  EXPECT_FALSE(INSIDEASKFLAG);
  double v = 5;
  screen.script("\"2.5\" <Enter>");
  ASKREALVALUE("Сумма: "_866, v, 2);
  EXPECT_DOUBLE_EQ(v, 2.5);
}

// The documents menu: five lines, then the twelve months.
MENUTYPE months_menu() {
  MENUTYPE m;
  INITMENU(m);
  const char* lines[5] = {"\\A line", "\\B line", "\\C line", "\\D line", "\\E line"};
  for (int i = 0; i < 5; ++i) m[i] = lines[i];
  // January goes to m[5], so month n is at position n + 5: January is 6 and March 8.
  for (int month = 1; month <= 12; ++month) m[4 + month] = optflags::RUSMONTH[month];
  return m;
}

TEST_F(Toolkit, MonthsMenuSetsThePeriodThroughTheCalendar) {
  // Changing an option in the menu writes tov.opt into the work directory, so the test needs one
  // of its own.
  testing::WorkDir wd;
  optflags::G.YEAR = 2002;
  optflags::G.FIRSTMONTH = 1;
  optflags::G.FIRSTDAY = 1;
  optflags::G.LASTMONTH = 12;
  optflags::G.LASTDAY = 31;
  MENUTYPE m = months_menu();
  std::int32_t position = 8;  // March
  // F4 on March opens the calendar for the first day, and 5 with Enter makes the period begin on 5
  // March. Up goes to February, where F5 asks for the last day and offers 28. The period would now
  // end before it begins, so its start is moved to 1 February.
  screen.script("<F4> \"5\" <Enter> <Up> <F5> <Enter> <Esc>");
  OPENMENU(m, "", 10, 8, position, true, 0);
  EXPECT_EQ(optflags::G.LASTMONTH, 2);
  EXPECT_EQ(optflags::G.LASTDAY, 28);
  EXPECT_EQ(optflags::G.FIRSTMONTH, 2);  // the first month follows the last one back
  EXPECT_EQ(optflags::G.FIRSTDAY, 1);

  std::string shown;
  screen.script("<F4>");
  screen.device.push_action([&](pcrt::HeadlessDevice&) { shown = testing::HeadlessScreen::row(28); });
  // One Esc closes the message and the other the menu.
  screen.script("<Esc> <Esc>");
  position = 1;
  OPENMENU(m, "", 10, 8, position, true, 0);
  EXPECT_NE(shown.find("Клавиша F4 не действует"), std::string::npos) << shown;

  bool before = optflags::STOREFACTSFLAGS[1];
  screen.script("<Space>");
  screen.device.push_action([&](pcrt::HeadlessDevice&) { shown = testing::HeadlessScreen::row(28); });
  screen.script("<Esc> <Esc>");
  position = 6;
  OPENMENU(m, "", 10, 8, position, true, 0);
  EXPECT_NE(optflags::STOREFACTSFLAGS[1], before);
  EXPECT_NE(shown.find("факты о пpоводках (ta) в янваpе"), std::string::npos) << shown;
  EXPECT_TRUE(wd.has("tov.opt"));
  // The flag is global and would otherwise stay switched for later tests.
  optflags::STOREFACTSFLAGS[1] = before;
}

TEST_F(Toolkit, MonthLinesOfTheMainMenuExplainTheirParts) {
  optflags::G.FIRSTMONTH = 3;
  optflags::G.LASTMONTH = 5;
  INSIDEMAINMENUFLAG = true;
  MENUTYPE m = months_menu();
  std::string rows;
  // The menu is (10, 8)-(19, 25), as wide as "Сентябpь"; February is on row 8 + 7.
  screen.device.push_wait(30);
  screen.device.push_move(15, 15);
  // Long enough for the hint to open over the menu; the action after it copies the whole screen
  // before Esc closes both.
  screen.device.push_wait(400);
  screen.device.push_action([&](pcrt::HeadlessDevice&) {
    for (int r = 1; r <= 32; ++r) rows += testing::HeadlessScreen::row(r) + "\n";
  });
  screen.script("<Esc>");
  std::int32_t position = 1;
  OPENMENU(m, "", 10, 8, position, true, 0);
  INSIDEMAINMENUFLAG = false;
  EXPECT_NE(rows.find("установить февpаль"), std::string::npos) << rows;
  EXPECT_NE(rows.find("ПЕРВЫМ месяцем"), std::string::npos) << rows;
}

TEST_F(Toolkit, CellWritesStayOnTheScreen) {
  fill_pattern();
  auto before = memory();
  OUTWORD(0, 5, cell('x', 7));
  OUTWORD(81, 5, cell('x', 7));
  OUTWORD(5, 33, cell('x', 7));
  OUTSCRCH(0, 0, 'x');
  // FILLSCREEN counts cells from 0 in one run over the rows, so the last valid one is 80 * 32 - 1
  // = 2559. These two ranges lie entirely outside.
  FILLSCREEN(cell('x', 7), -10, -1);
  FILLSCREEN(cell('x', 7), 2560, 3000);
  EXPECT_EQ(memory(), before);
  // Cell 79 is the end of row 1 and cell 80 the start of row 2, so the run crosses a row boundary.
  FILLSCREEN(cell('z', 0x1E), 79, 80);
  EXPECT_EQ(SCRCH(80, 1), 'z');
  EXPECT_EQ(SCRCH(1, 2), 'z');
  EXPECT_EQ(SCRATTRB(1, 2), 0x1E);
  EXPECT_NE(SCRCH(2, 2), 'z');
  OUTSCRCH(3, 3, 'q');
  EXPECT_EQ(SCRCH(3, 3), 'q');
  // OUTSCRCH changes the character only and leaves the attribute of the pattern in place.
  EXPECT_EQ(SCRATTRB(3, 3), before[((3 - 1) * 80 + 2) * 2 + 1]);
  CLEAROLDINFOMESSAGE();
  // The message area is columns 43 to 79 of the last row; its neighbours 42 and 80 must keep their
  // letters.
  EXPECT_EQ(testing::HeadlessScreen::row(32).substr(42, 37), std::string(37, ' '));
  EXPECT_NE(SCRCH(42, 32), ' ');
  EXPECT_NE(SCRCH(80, 32), ' ');
}

TEST_F(Toolkit, FormKnobsRowsAreSavedClearedAndRestored) {
  fill_pattern();
  auto before = memory();
  SAVEANDCLEARFORMKNOBSAREA();
  for (int r = 29; r <= 31; ++r) EXPECT_EQ(testing::HeadlessScreen::row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(SCRATTRB(1, 31), attr_of(11, 2));
  // Puts back the one copy made by the call above, attributes included.
  RESTOREFORMKNOBSAREA();
  EXPECT_EQ(memory(), before);
}

TEST_F(Toolkit, FormKeyIsRaisedOrPressed) {
  // The key is two cells wider than its label and three rows high: OK at (10, 20) takes columns 10
  // to 13 and rows 20 to 22. Raised, its upper left edge is light and its lower right dark;
  // pressed, the two change places.
  knobs::DRAWFORMKEY(10, 20, "OK", true);
  EXPECT_EQ(SCRCH(10, 20), 0xD1);
  EXPECT_EQ(SCRCH(11, 21), 'O');
  EXPECT_EQ(SCRCH(12, 21), 'K');
  EXPECT_EQ(SCRCH(13, 22), 0x03);
  EXPECT_EQ(SCRCH(14, 21), ' ');
  std::uint8_t light = attr_of(27, 28), dark = attr_of(26, 28);
  EXPECT_EQ(SCRATTRB(10, 20), light);
  EXPECT_EQ(SCRATTRB(13, 22), dark);
  knobs::DRAWFORMKEY(10, 20, "OK", false);
  EXPECT_EQ(SCRATTRB(10, 20), dark);
  EXPECT_EQ(SCRATTRB(13, 22), light);
  EXPECT_EQ(SCRATTRB(11, 21), dark);  // the label keeps its colour
}

TEST_F(Toolkit, ClickOnTheCloseBoxActsAsEsc) {
  WINTYPE w;
  CREATEWIN(w, 10, 8, 30, 12);
  SETWINCOLOR(w, 0, 7);
  SETWINHEAD(w, "Окно"_866, 15, 1);
  SETWINFRAME(w, 4);
  OPENWIN(w, false);
  screen.script("<wait 50> <click 11 8>");
  WAITEVENT();
  EXPECT_EQ(EVENT.key, 27);
  // The coordinates are cleared too, so that the caller does not take the same click once as Esc
  // and once as a click. A click inside the window, below, keeps them and has key 0.
  EXPECT_EQ(EVENT.x, 0);
  screen.script("<wait 50> <click 20 10>");
  WAITEVENT();
  EXPECT_EQ(EVENT.key, 0);
  EXPECT_EQ(EVENT.x, 20);
  CLOSEWIN(w);
  KILLWIN(w);
}

TEST_F(Toolkit, CloseBoxAndWindowRowsHaveTheirHints) {
  optflags::G.PROGREGIM = 1;
  WINTYPE w;
  CREATEWIN(w, 10, 12, 50, 20);
  SETWINCOLOR(w, 0, 7);
  SETWINHEAD(w, "Окно"_866, 15, 1);
  SETWINFRAME(w, 4);
  OPENWIN(w, false);
  std::string on_box, on_bottom;
  // Collects the whole screen, since the place of a balloon depends on where the pointer is.
  auto rows = [] {
    std::string r;
    for (int y = 1; y <= 32; ++y) r += testing::HeadlessScreen::row(y) + "\n";
    return r;
  };
  screen.device.push_wait(30);
  screen.device.push_move(11, 12);
  screen.device.push_wait(400);
  screen.device.push_action([&](pcrt::HeadlessDevice&) { on_box = rows(); });
  // No key comes between the two moves, so the hint of the close box has to give way to that of
  // the bottom row by the movement alone.
  screen.device.push_move(30, 20);
  screen.device.push_wait(400);
  screen.device.push_action([&](pcrt::HeadlessDevice&) { on_bottom = rows(); });
  screen.script("<Esc>");
  WAITEVENT();
  // The search compares bytes, and the p in this word is a Latin letter, as in the text drawn.
  // Typed with the Cyrillic one it would not be found.
  EXPECT_NE(on_box.find("чтобы закpыть окно."), std::string::npos) << on_box;
  EXPECT_NE(on_bottom.find("\"Стpелка вниз\""), std::string::npos) << on_bottom;
  CLOSEWIN(w);
  KILLWIN(w);
  optflags::G.PROGREGIM = 0;
}

// Needs no screen, so it does without the fixture. The results use the numbering of the rows in
// CALMATR, 1 for Monday to 7 for Sunday.
TEST(Calendar, WeekdaysAreRightBefore1990Too) {
  EXPECT_EQ(clnd2::first_weekday(11, 1990), 4);  // Thursday
  EXPECT_EQ(clnd2::first_weekday(9, 2002), 7);   // Sunday
  EXPECT_EQ(clnd2::first_weekday(1, 1989), 7);   // Sunday
  EXPECT_EQ(clnd2::first_weekday(3, 1985), 5);   // Friday
}

}  // namespace
}  // namespace tov
