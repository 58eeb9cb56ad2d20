// The main menu, the desktop, the first pass that loads the data, the replay of the last screen
// and the ways out of the program, run on the headless screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "accounts/account.h"
#include "base/clock.h"
#include "base/exit.h"
#include "base/fileio.h"
#include "frame/mmenu.h"
#include "frame/optflags.h"
#include "frame/startup.h"
#include "rules/rulesu.h"
#include "support/headless.h"
#include "support/workdir.h"

namespace tov {
namespace {

using testing::binary;
using testing::run_command;

struct ScriptEnded {};

// The whole program in this test process on a headless screen: the same start-up as tovrk, with
// the script's keys. The run ends through the program's exit (its status) or when the script
// runs out (-1).
class Program {
 public:
  Program() {
    set_exit_hook(throw_on_exit);
    startup::START_UNITS();
    pcrt::SET_ERROR_HANDLER([] { throw ScriptEnded{}; });
    screen.device.set_end_when_empty(true);
  }
  ~Program() {
    set_exit_hook(nullptr);
    fio::clear_faults();
  }

  void script(const std::string& text) { screen.script(text); }
  // Runs code at the point of the script where it stands (from inside the program's event wait).
  void action(std::function<void()> f) {
    screen.device.push_action([f](pcrt::HeadlessDevice&) { f(); });
  }
  int run() {
    std::string dir = wd.path();
    char name[] = "tovrk";
    char* args[] = {name, dir.data(), nullptr};
    try {
      startup::MAIN_BODY(2, args);
    } catch (const ProgramExit& e) {
      return e.status;
    } catch (const ScriptEnded&) {
      return -1;
    }
  }
  // The n-th <snap> of the run, 1-based.
  std::string snap(int n) const {
    std::string out = screen.output();
    std::string mark = "--- snap " + std::to_string(n) + "\n";
    auto at = out.find(mark);
    if (at == std::string::npos) return {};
    auto end = out.find("--- snap ", at + mark.size());
    return out.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size());
  }
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(wd.path())) names.insert(e.path().filename().string());
    return names;
  }

  testing::HeadlessScreen screen;
  testing::WorkDir wd;
};

// A tov.opt of 22 lines with auto-saving as given and a user name (NOSTAMP: no indexing).
std::string options(bool autosaving, const std::string& user = "NOSTAMP") {
  std::string lines[22] = {"4", "S", "F", "0", "1", "", autosaving ? "1" : "0", "1", "0", "4", "0",
                           "0", "0", "1", "0", "0", "1", "3", "0", "000000000000", "1", user};
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

std::string status_record(std::int16_t regime) {
  optflags::INITG();
  optflags::G.PROGREGIM = regime;
  return optflags::encode_g(optflags::G);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each case runs the program once, in a process of its own.
class EmptyDirectory : public ::testing::TestWithParam<bool> {};

TEST_P(EmptyDirectory, StartsAndTheExitWritesOnlyTheStatusRecord) {
  {
    bool autosaving = GetParam();
    Program p;
    p.wd.write("tov.opt", options(autosaving));
    p.script("<wait 3000> <snap> <Alt-X>");
    EXPECT_EQ(p.run(), 0);
    std::string desktop = p.snap(1);
    EXPECT_TRUE(has(desktop, "Документы  Пpавила  Опции  Выход")) << desktop;
    EXPECT_TRUE(has(desktop, "Тальвира /Zembrax \n")) << desktop;
    EXPECT_TRUE(has(desktop, " F10-меню   F1-помощь")) << desktop;
    // An empty tree and a chart of the root alone.
    ASSERT_TRUE(account::ACCOUNTS && rulesu::RULES);
    EXPECT_EQ(account::ACCOUNTS->SUBNUM, 0);
    for (const auto& c : rulesu::RULES->CHILD) EXPECT_FALSE(c);
    std::set<std::string> expected = {"tov.opt"};
    if (autosaving) expected.insert("tov.fl2");
    EXPECT_EQ(p.files(), expected);
  }
}
INSTANTIATE_TEST_SUITE_P(MainMenu, EmptyDirectory, ::testing::Values(true, false));

TEST(MainMenu, MenuTourThroughTheHeadlessRunner) {
  testing::WorkDir wd;
  wd.write("tov.lbl", "ООО \"Ромашка\"\n"_866.str());
  auto r = run_command(binary("tovrk-headless") + " " + wd.path() + " " + TOVRK_SOURCE_DIR +
                       "/tests/frame/scripts/menu_tour.txt </dev/null");
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> snaps;
  for (std::size_t at = r.out.find("--- snap "); at != std::string::npos;) {
    std::size_t next = r.out.find("--- snap ", at + 1);
    snaps.push_back(r.out.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  ASSERT_EQ(snaps.size(), 6u) << r.out;
  std::string year = std::to_string(clock::today().year);
  // The key-hint line of the desktop names the enterprise and the working year.
  EXPECT_TRUE(has(snaps[0], " F10-меню   F1-помощь   F3-калькулятоp   Alt-X-выход")) << snaps[0];
  EXPECT_TRUE(has(snaps[0], "ООО \"Ромашка\"  " + year + " г. \n")) << snaps[0];
  for (const char* line : {"Опеpации          Alt-2", "Файлы фоpм        Alt-4", "│►", "Декабpь◄───31─┘"})
    EXPECT_TRUE(has(snaps[1], line)) << line << snaps[1];
  EXPECT_TRUE(has(snaps[1], "──────┬─" + year + "г.─────────")) << snaps[1];
  EXPECT_TRUE(has(snaps[2], "о \"Тальвира\"")) << snaps[2];
  EXPECT_TRUE(has(snaps[2], "Ресуpсы           Alt-9")) << snaps[2];
  EXPECT_TRUE(has(snaps[3], "О пpогpамме")) << snaps[3];
  EXPECT_TRUE(has(snaps[3], "Веpсия Zembrax от 14.03.2002")) << snaps[3];
  EXPECT_TRUE(has(snaps[4], "Ресуpсы")) << snaps[4];
  EXPECT_TRUE(has(snaps[4], "Счета и субсчета (    1)")) << snaps[4];
  EXPECT_TRUE(has(snaps[5], "Конец     Alt-X")) << snaps[5];
  EXPECT_TRUE(wd.has("tov.fl2"));
}

struct NotConnectedCase {
  const char* id;
  const char* keys;
  const char* message;
};
void PrintTo(const NotConnectedCase& c, std::ostream* os) { *os << c.id; }
class NotConnected : public ::testing::TestWithParam<NotConnectedCase> {};

TEST_P(NotConnected, EntriesWhoseScreensAreNotConnectedSaySo) {
  const NotConnectedCase& c = GetParam();
  Program p;
  p.script(std::string("<wait 3000> ") + c.keys + " <wait 100> <snap> <Esc> <wait 100> <snap> <Alt-X>");
  EXPECT_EQ(p.run(), 0) << c.keys;
  EXPECT_TRUE(has(p.snap(1), c.message)) << c.keys << p.snap(1);
  // Esc takes the message away and the menu is back on the desktop.
  EXPECT_FALSE(has(p.snap(2), c.message)) << c.keys << p.snap(2);
  EXPECT_TRUE(has(p.snap(2), "F10-меню")) << c.keys;
}
INSTANTIATE_TEST_SUITE_P(MainMenu, NotConnected, ::testing::Values(
      NotConnectedCase{"Alt2", "<Alt-2>", "Опеpации: этот pежим еще не подключен"},
      NotConnectedCase{"Alt8", "<Alt-8>", "Баланс: этот pежим еще не подключен"},
      NotConnectedCase{"Accounts", "<F10> <Right> <Enter>", "Счета и начальные условия: этот pежим еще не подключен"},
      NotConnectedCase{"Options", "<F10> <Right> <Right>", "Опции: этот pежим еще не подключен"},
      NotConnectedCase{"F1", "<F1>", "Помощь: этот pежим еще не подключен"}));

class Calculator : public ::testing::TestWithParam<const char*> {};

TEST_P(Calculator, OpensFromTheMenuAndComputes) {
  Program p;
  p.script(std::string("<wait 3000> ") + GetParam() +
           " <wait 100> \"2*3+1\" <Enter> <wait 100> <snap> <Esc> <wait 100> <snap> <Alt-X>");
  EXPECT_EQ(p.run(), 0);
  EXPECT_TRUE(has(p.snap(1), "Калькулятоp")) << p.snap(1);
  EXPECT_TRUE(has(p.snap(1), "7")) << p.snap(1);
  EXPECT_FALSE(has(p.snap(2), "Калькулятоp")) << p.snap(2);
}
INSTANTIATE_TEST_SUITE_P(MainMenu, Calculator, ::testing::Values("<F3>", "<click 26 32>"),
                         [](const auto& info) { return info.index == 0 ? std::string("F3") : std::string("HintWord"); });

TEST(MainMenu, ClicksOnTheBarAndOnTheKeyHintLineOpenThePullDowns) {
  Program p;
  // "Выход" begins at column 31 of the bar; "F10-меню" stands at the left of the key-hint line.
  p.script("<wait 3000> <click 32 1> <wait 100> <snap> <Esc> <wait 100> <snap> <click 3 32> <wait 100> <snap> <Esc> <Alt-X>");
  EXPECT_EQ(p.run(), 0);
  EXPECT_TRUE(has(p.snap(1), "Конец     Alt-X")) << p.snap(1);
  EXPECT_FALSE(has(p.snap(2), "Конец     Alt-X")) << p.snap(2);
  // The current item is still "Выход".
  EXPECT_TRUE(has(p.snap(3), "Конец     Alt-X")) << p.snap(3);
}

TEST(MainMenu, TheSplashStaysWhileTheDataLoadAndTheDesktopCoversIt) {
  Program p;
  p.script("<wait 500> <snap> <wait 3000> <snap> <Alt-X>");
  EXPECT_EQ(p.run(), 0);
  EXPECT_TRUE(has(p.snap(1), "Веpсия Zembrax от 14.03.2002")) << p.snap(1);
  EXPECT_FALSE(has(p.snap(1), "О пpогpамме"));  // the about box has a title, the splash none
  EXPECT_FALSE(has(p.snap(2), "Веpсия Zembrax")) << p.snap(2);
}

TEST(MainMenu, AMonthLineChoosesTheCurrentMonth) {
  Program p;
  // Down from "Опеpации": the three screens, over the year line, to January and February.
  p.script("<wait 3000> <F10> <Down> <Down> <Down> <Down> <Down> <wait 100> <Enter> <wait 100> <snap> <Esc> <Alt-X>");
  EXPECT_EQ(p.run(), 0);
  EXPECT_EQ(optflags::G.CURMONTH, 2);
  EXPECT_TRUE(has(p.snap(1), "Опеpации: этот pежим еще не подключен")) << p.snap(1);
}

TEST(MainMenu, TheMenuOfAScreenReturnsOnEscAndAfterItsAction) {
  Program p;
  static int returned = 0;
  static std::uint8_t key = 0;
  p.script("<wait 3000>");
  // What a screen's F10 does: the menu loop with may-return, which handles the event.
  p.action([] {
    winmenu::CLEAREVENT();
    winmenu::EVENT.key = 196;
    mmenu::MAINMENU(true);
    ++returned;
    key = winmenu::EVENT.key;
  });
  p.script("<wait 100> <Esc> <wait 100>");
  p.action([] {
    winmenu::CLEAREVENT();
    winmenu::EVENT.key = 236;  // Alt-5: the accounts screen
    winmenu::EVENT.alt = true;
    mmenu::MAINMENU(true);
    ++returned;
    key = winmenu::EVENT.key;
  });
  p.script("<wait 100> <Esc> <wait 100> <Alt-X>");
  EXPECT_EQ(p.run(), 0);
  EXPECT_EQ(returned, 2);
  EXPECT_EQ(key, 27);
  EXPECT_EQ(mmenu::WLEVEL, 0);
}

struct ReplayCase {
  std::int16_t regime;
  bool autosaving;
  bool resources;
};
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << "regime" << c.regime << (c.autosaving ? "" : "_no_autosaving"); }
class Replay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(Replay, AutoSavingReopensTheLastScreenExceptAnalysis) {
  const ReplayCase& c = GetParam();
  Program p;
  p.wd.write("tov.opt", options(c.autosaving));
  p.wd.write("tov.fl2", status_record(c.regime));
  p.script("<wait 3000> <snap> <Esc> <Alt-X>");
  EXPECT_EQ(p.run(), 0);
  EXPECT_EQ(has(p.snap(1), "Ресуpсы"), c.resources) << c.regime << p.snap(1);
  if (!c.autosaving) return;
  // The regime stored at the exit is the last screen of the run: the resources window again.
  optflags::GTYPE g{};
  ASSERT_TRUE(optflags::decode_g(p.wd.read("tov.fl2"), g));
  EXPECT_EQ(g.PROGREGIM, c.resources ? 9 : 0) << c.regime;
}
INSTANTIATE_TEST_SUITE_P(MainMenu, Replay, ::testing::Values(ReplayCase{9, true, true}, ReplayCase{23, true, false},
                                                             ReplayCase{0, true, false}, ReplayCase{9, false, false}));

// Changes to both trees made through the modules' own operations, as the rules and accounts
// screens make them.
void change_both_trees() {
  rulesu::CAS = rulesu::RULES.get();
  ASSERT_FALSE(rulesu::MKCAS("Касса"_866));
  account::ACNT = account::ACCOUNTS;
  ASSERT_TRUE(account::MKACNT("50").empty());
  account::ACNT_CHANGEFLAG = true;  // what the accounts screen sets after an edit
}

class ExitQuestions : public ::testing::TestWithParam<bool> {};

TEST_P(ExitQuestions, AskAboutTheRulesBeforeTheAccounts) {
  bool yes = GetParam();
  Program p;
  p.script("<wait 3000>");
  p.action(change_both_trees);
  p.script(std::string("<Alt-X> <wait 100> <snap> ") + (yes ? "\"y\"" : "\"n\"") + " <wait 100> <snap> " +
           (yes ? "\"y\"" : "\"n\""));
  EXPECT_EQ(p.run(), 0);
  EXPECT_TRUE(has(p.snap(1), "Есть изменения в деpеве видов опеpаций (cas.rul). Записать?")) << p.snap(1);
  EXPECT_FALSE(has(p.snap(1), "acnt.a3p"));
  EXPECT_TRUE(has(p.snap(2), "Есть изменения в счетах (acnt.a3p). Записать?")) << p.snap(2);
  EXPECT_EQ(p.wd.has("cas.rul"), yes);
  EXPECT_EQ(p.wd.has("acnt.a3p"), yes);
  EXPECT_TRUE(p.wd.has("tov.fl2"));
}
INSTANTIATE_TEST_SUITE_P(MainMenu, ExitQuestions, ::testing::Values(true, false));

TEST(MainMenu, AFullDiskAtTheExitGoesBackToTheMenuWithTheChangesKept) {
  Program p;
  p.script("<wait 3000>");
  p.action([] {
    change_both_trees();
    fio::pretend_free_space(0);
  });
  p.script("<Alt-X> <wait 100> \"y\" <wait 100> <snap> <Esc> <wait 100> <snap>");
  p.action([] { fio::pretend_free_space(-1); });
  p.script("<Alt-X> <wait 100> \"y\" <wait 100> \"y\"");
  EXPECT_EQ(p.run(), 0);
  EXPECT_TRUE(has(p.snap(1), "Недостаточно места на диске")) << p.snap(1);
  // Back in the main menu: nothing was written, the program did not end.
  EXPECT_TRUE(has(p.snap(2), "F10-меню")) << p.snap(2);
  EXPECT_FALSE(has(p.snap(2), "Недостаточно места"));
  // The second exit saves both trees.
  EXPECT_TRUE(p.wd.has("cas.rul"));
  EXPECT_TRUE(p.wd.has("acnt.a3p"));
  EXPECT_FALSE(rulesu::RULESU_CHANGEFLAG);
  EXPECT_FALSE(account::ACNT_CHANGEFLAG);
}

struct DamagedCase {
  const char* file;
  const char* place;
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.file; }
class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, EndsTheStartWithItsPlaceCodeAndWritesNothing) {
  const DamagedCase& c = GetParam();
  Program p;
  p.wd.write("tov.opt", options(true, "IVAN"));
  p.wd.write(c.file, std::string(100, 'x'));
  p.script("<wait 3000> <snap>");
  EXPECT_EQ(p.run(), EXIT_FATAL) << c.file;
  EXPECT_TRUE(has(p.snap(1), c.place)) << c.file << p.snap(1);
  EXPECT_EQ(p.files(), (std::set<std::string>{"tov.opt", c.file})) << c.file;
  EXPECT_EQ(p.wd.read(c.file), std::string(100, 'x'));
}
INSTANTIATE_TEST_SUITE_P(MainMenu, DamagedFile, ::testing::Values(DamagedCase{"cas.rul", "DISK I/O ERROR 1"},
                                                                  DamagedCase{"acnt.a3p", "DISK I/O ERROR "},
                                                                  DamagedCase{"200203.f3p", "DISK I/O ERROR 8979 "}));

TEST(MainMenu, AWorkDirectoryClosedForWritingIsReported) {
  testing::WorkDir wd;
  wd.write("ro.txt", "<wait 3000> <snap> <Esc> <Alt-X>\n");
  ::chmod(wd.path().c_str(), 0555);
  // The superuser may write anywhere: the program then runs as an ordinary user.
  std::string as_user;
  if (::access(wd.path().c_str(), W_OK) == 0) {
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    if (run_command(as_user + "test -x " + binary("tovrk-headless")).status != 0) {
      ::chmod(wd.path().c_str(), 0755);
      GTEST_SKIP() << "no ordinary user can run the program here";
    }
  }
  auto r = run_command(as_user + binary("tovrk-headless") + " " + wd.path() + " " + wd.file("ro.txt") + " </dev/null");
  ::chmod(wd.path().c_str(), 0755);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has(r.out, "Рабочий каталог закpыт для записи")) << r.out;
  EXPECT_FALSE(wd.has("tov.fl2"));
}

// ---- The month pull-down ------------------------------------------------------------------

std::string menu_line(const winmenu::MENUTYPE& m, int i) { return cp866::to_utf8(m[i - 1].str()); }

TEST(MonthMenu, PeriodMarksDaysAndOperationCounts) {
  testing::WorkDir wd;
  optflags::INITG();
  optflags::G.YEAR = 2002;
  mmenu::YEARSTRING_ = "2002";
  optflags::CURRENTOPERATIONMODE = false;
  auto& g = optflags::G;
  g.CURMONTH = 4;
  g.FIRSTMONTH = 3;
  g.FIRSTDAY = 10;
  g.LASTMONTH = 5;
  g.LASTDAY = 20;
  optflags::BALANCEFLAGS_[3] = true;
  optflags::STOREFACTSFLAGS[5] = true;
  wd.write("200204.f3p", std::string(3 * 380, '\0'));
  winmenu::MENUTYPE m;
  winmenu::INITMENU(m);
  mmenu::BUILDDOCMENU(m);
  EXPECT_EQ(menu_line(m, 5), "──────┬─2002г.─────────");
  EXPECT_EQ(menu_line(m, 8), "      ▒ Маpт◄──────10─┐");
  EXPECT_EQ(menu_line(m, 9), "    3 │►Апpель        │");
  EXPECT_EQ(menu_line(m, 10), "     ✓│ Mай◄───────20─┘");  // ■ is shown as the check mark
  EXPECT_EQ(menu_line(m, 11), "      │ Июнь           ");
  EXPECT_EQ(mmenu::NDARR[4], 3);
  // The last day is not known while the balance runs to the current operation.
  optflags::CURRENTOPERATIONMODE = true;
  g.CURMONTH = 5;
  mmenu::BUILDDOCMENU(m);
  EXPECT_EQ(menu_line(m, 10), "     ✓│►Mай◄────────?─┘");
  // One month: both days and a colon, and the one-month mark.
  optflags::CURRENTOPERATIONMODE = false;
  g.CURMONTH = 1;
  g.FIRSTMONTH = g.LASTMONTH = 3;
  g.FIRSTDAY = 5;
  g.LASTDAY = 31;
  mmenu::BUILDDOCMENU(m);
  EXPECT_EQ(menu_line(m, 8), "      ▒ Маpт◄─────5:31►");
}

// ---- The user name ------------------------------------------------------------------------

struct NameCase {
  const char* before;
  const char* typed;
  const char* name;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
class UserName : public ::testing::TestWithParam<NameCase> {};

TEST_P(UserName, BlankBecomesNostampLatinIsUpperCasedBlanksAreRefused) {
  const NameCase& c = GetParam();
  {
    testing::HeadlessScreen s;
    winmenu::INIT_WINMENU_UNIT();
    optflags::SETCOLOR2();
    optflags::USERNAMESTR = c.before;
    s.script(c.typed);
    s.device.set_end_when_empty(true);
    pcrt::SET_ERROR_HANDLER([] { throw ScriptEnded{}; });
    try {
      optflags::ASKUSERNAMESTR();
    } catch (const ScriptEnded&) {
      ADD_FAILURE() << "the dialog is still open:\n" << s.row(21) << "\n" << s.row(22) << "\n" << s.row(31);
    }
    EXPECT_EQ(optflags::USERNAMESTR, c.name) << c.typed;
  }
}
INSTANTIATE_TEST_SUITE_P(Dialog, UserName,
                         ::testing::Values(NameCase{"", "\"ivan\" <Enter>", "IVAN"},
                                           NameCase{"", "\"   \" <Enter>", "NOSTAMP"},
                                           NameCase{"", "\"i van\" <Enter> <Esc> <Del> <Del> <Enter>", "VAN"},
                                           NameCase{"OLD", "\"petr\" <Esc>", "OLD"}));

// ---- The balancing-error window -----------------------------------------------------------

TEST(MainMenu, BalancingErrorWindowWaitsForOneEvent) {
  testing::HeadlessScreen s;
  winmenu::INIT_WINMENU_UNIT();
  optflags::SETCOLOR2();
  std::string shown;
  s.device.push_action([&](pcrt::HeadlessDevice&) { shown = s.row(8) + s.row(20); });
  s.script("<Enter>");
  mmenu::EXCEPTIONINFO();
  EXPECT_TRUE(has(shown, "Инфоpмация об ошибке")) << shown;
  EXPECT_TRUE(has(shown, "снова начните ввод опеpации.")) << shown;
  EXPECT_FALSE(has(s.row(8), "Инфоpмация об ошибке"));
}

}  // namespace
}  // namespace tov
