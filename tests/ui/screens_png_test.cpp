// The pictures of docs/screens: a window, a menu and a message over the desktop, written by the
// headless device's <png FILE> step. Run with TOVRK_SCREENS_OUT=docs/screens to renew them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/cp866.h"
#include "base/exit.h"
#include "base/fileio.h"
#include "frame/optflags.h"
#include "screen/pcrt.h"
#include "support/headless.h"
#include "support/workdir.h"
#include "ui/balloons.h"
#include "ui/knobs.h"
#include "ui/winmenu.h"

namespace tov {
namespace {

using namespace winmenu;
using optflags::U;

// Builds a typical work screen and saves pictures of it in three states: with a balloon, with an
// open menu and with a message. The constructor sets the colours and draws the desktop. The test
// then queues input before each call that waits for a key, so that the <png> step runs while the
// window in question is still up and the <Esc> after it ends the wait.
struct Screens : ::testing::Test {
  testing::HeadlessScreen screen;
  testing::WorkDir wd;
  std::string out;
  Screens() {
    const char* dir = std::getenv("TOVRK_SCREENS_OUT");
    // Without the variable the pictures go to the temporary directory and vanish with it.
    // wd.path() already ends in a slash, so only the given name gets one.
    out = dir ? std::string(dir) + "/" : wd.path();
    set_exit_hook(throw_on_exit);
    optflags::SCREENCOLOR = 4;
    optflags::SETCOLORVARIANT();
    pcrt::SETPALETTE(optflags::SCREENCOLOR);
    optflags::G.PROGREGIM = 0;
    knobs::START_UNIT();
    INIT_WINMENU_UNIT();
    desktop();
  }
  ~Screens() override {
    // The body runs before the members are destroyed, so the balloon is closed while the screen
    // still has its device.
    balloons::CLOSEBALLOON();
    fio::set_fatal_io_handler(nullptr);
    set_exit_hook(nullptr);
  }
  // A work screen: the bar, an accounts window with a lift, the key hints.
  void desktop() {
    FILLSCREEN(cell(0xB1, attr_of(1, 2)), 0, 80 * 32 - 1);
    UMENU(" ■ \\Документы  \\Пpавила  \\Опции  \\Выход"_866, 2, start, true);
    knobs::DRAWSPEEDBAR(0);
    BMENU(" \\F1-помощь  \\F4-пеpвый  \\F5-последний  \\F10-меню  \\Esc-выход"_866);
    CREATEWIN(accounts, 6, 13, 68, 27);
    SETWINCOLOR(accounts, U[11], U[12]);
    SETWINHEAD(accounts, "Обоpоты счетов"_866, U[37], U[38]);
    SETWINFRAME(accounts, 4);
    OPENWIN(accounts, true);
    const char* lines[] = {" 01   Основные сpедства          125,400.00            0.00",
                           " 10   Матеpиалы                   18,230.50        2,115.75",
                           " 50   Касса                        3,480.00        1,250.00",
                           " 51   Расчетный счет             412,907.13       96,004.80",
                           " 60   Расчеты с поставщиками           0.00       37,812.40",
                           " 70   Расчеты по оплате тpуда          0.00       12,600.00"};
    int row = 1;
    for (const char* l : lines) {
      std::string bytes;
      cp866::from_utf8(l, bytes);
      // Coordinates count from the inside of the window just opened, so (1, 1) is its first free
      // cell.
      pcrt::POTOXY(1, row++);
      pcrt::PRITE(bytes);
    }
    SETWINLIFT(accounts, 0.25);
  }
  std::string png(const std::string& name) { return out + name; }

  WINTYPE accounts;
  std::int32_t start = 0;
};

TEST_F(Screens, WindowMenuAndMessage) {
  // The window, with the balloon of the bar's second button.
  balloons::BALLOON(std::string_view(), 0, 0);
  balloons::CLOSEBALLOON();
  screen.device.push_wait(30);
  screen.device.push_move(10, 4);
  // Longer than the delay of a balloon, so it is open when the picture is taken.
  screen.device.push_wait(400);
  screen.script("<png " + png("window.png") + "> <Esc>");
  WAITEVENT();

  screen.script("<Down> <png " + png("menu.png") + "> <Esc>");
  MENUTYPE m;
  INITMENU(m);
  m[0] = "\\Опеpации             Alt-2"_866;
  m[1] = "\\Обоpоты счетов       Alt-3"_866;
  m[2] = "\\Баланс"_866;
  // A line of 0xC4 signs is a separator, which the cursor steps over.
  m[3] = "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
  m[4] = "\\Файлы фоpм           Alt-4"_866;
  std::int32_t position = 1;
  OPENMENU(m, "", 14, 9, position, false, 0);
  EXPECT_EQ(EVENT.key, 27);

  screen.script("<png " + png("message.png") + "> <Esc>");
  MSG(" Не могу записать опции в файл TOV.OPT"_866);

  // The pictures are not compared with anything: a missing file makes file_size throw, and the
  // size limit catches an empty one.
  for (const char* f : {"window.png", "menu.png", "message.png"})
    EXPECT_GT(std::filesystem::file_size(png(f)), 1000u) << f;
}

}  // namespace
}  // namespace tov
