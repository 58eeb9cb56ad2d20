// The F3 calculator on the headless screen: expressions typed from the keyboard, its results,
// errors and overflow, F10 and Esc, and the fields that open it.
#include <gtest/gtest.h>

#include <string>

#include "base/cp866.h"
#include "base/exit.h"
#include "forms/compunit.h"
#include "frame/optflags.h"
#include "support/headless.h"
#include "support/workdir.h"
#include "ui/intmouse.h"
#include "ui/winmenu.h"

namespace tov {
namespace {

using namespace winmenu;

[[noreturn]] void display_gone() { throw ProgramExit{99}; }

struct Calculator : ::testing::Test {
  testing::WorkDir dir;
  testing::HeadlessScreen screen;
  std::vector<std::string> seen;  // rows of the calculator window at each <look>
  Calculator() {
    set_exit_hook(throw_on_exit);
    pcrt::SET_ERROR_HANDLER(display_gone);
    screen.device.set_end_when_empty(true);
    optflags::SCREENCOLOR = 4;
    optflags::SETCOLORVARIANT();
    intmouse::INIT_INTMOUSE_UNIT();
    INIT_WINMENU_UNIT();
    compunit::INIT_COMP_UNIT();
    YCALC = 11;
  }
  ~Calculator() override {
    fio::set_fatal_io_handler(nullptr);
    set_exit_hook(nullptr);
  }
  // Queues keys, then a look at the expression and result rows of the window (at YCALC).
  void keys_then_look(const std::string& script) {
    screen.script(script);
    screen.device.push_action([this](pcrt::HeadlessDevice&) {
      seen.push_back(testing::HeadlessScreen::row(YCALC + 1) + "|" + testing::HeadlessScreen::row(YCALC + 2));
    });
  }
  static bool shows(const std::string& rows, const std::string& text) { return rows.find(text) != std::string::npos; }
};

TEST_F(Calculator, ComputesFromTheKeyboardAndF10ReturnsTheValue) {
  keys_then_look("\"2*3\" <Enter>");
  keys_then_look("<Backspace> \"(1+2.5)\" <Enter>");
  screen.script("<F10>");
  EXPECT_EQ(CALC(0), 7);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(shows(seen[0], "2*3")) << seen[0];
  EXPECT_TRUE(shows(seen[0], "Результат:          6. ")) << seen[0];  // 22 decimals, zeros blanked
  EXPECT_TRUE(shows(seen[1], "2*(1+2.5)")) << seen[1];
  EXPECT_TRUE(shows(seen[1], " 7.")) << seen[1];
  EXPECT_EQ(STRIPSTR(LASTCALCSTRING.view()).substr(LASTCALCSTRING.view().find_first_not_of(' ')), "7.");
  EXPECT_FALSE(INSIDECALCFLAG);
}

TEST_F(Calculator, ErrorsAndOverflowShowInTheResultRowAndEscKeepsTheStartValue) {
  keys_then_look("\"1/0\" <Enter>");
  keys_then_look("<Ctrl-Y> <Home> <Ctrl-Y> \"10000000000*1000000000\" <Enter>");
  keys_then_look("<Ctrl-Y> <Home> <Ctrl-Y> \"'ab'\" <Enter>");
  screen.script("<F10> <Esc>");  // F10 with an error keeps the window open
  EXPECT_EQ(CALC(5), 5);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(shows(seen[0], "Результат:   Деление на 0")) << seen[0];
  EXPECT_TRUE(shows(seen[1], "Результат: пеpеполнение")) << seen[1];
  EXPECT_TRUE(shows(seen[2], "Результат: \"ab\"")) << seen[2];
  EXPECT_TRUE(compunit::COMP_ERR.empty());
}

TEST_F(Calculator, StartsWithTheValueAndMovesWithDownForTheNextTime) {
  keys_then_look("");
  screen.script("<Down> <Esc>");
  EXPECT_EQ(CALC(12.5), 12.5);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(shows(seen[0], "12.5")) << seen[0];
  EXPECT_EQ(YCALC, 12);
}

TEST_F(Calculator, F3InAFieldPutsTheResultIntoIt) {
  std::string text = "old";
  screen.script("<F3> \"12.5*2\" <F10> <Enter>");
  pcrt::POTOXY(5, 5);
  EDST(text, 10, false, false, 0);
  EXPECT_EQ(text, "25");

  std::int32_t n = 7;
  screen.script("<F3> \"7/2\" <F10> <Enter>");
  pcrt::POTOXY(5, 6);
  EDINT(n, 6);
  EXPECT_EQ(n, 4);  // 3.5 rounded

  double amount = 1.5;
  screen.script("<F3> <Esc> <Enter>");
  pcrt::POTOXY(5, 7);
  EDREAL(amount, 10, 2);
  EXPECT_EQ(amount, 1.5);
}

}  // namespace
}  // namespace tov
