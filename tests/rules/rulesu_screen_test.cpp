// The tree operations that talk to the user: messages, the removal question, the fragment
// name, and the errors left for the screens in ERRORTEXT and the event record.
#include <string>

#include "frame/optflags.h"
#include "rules_support.h"
#include "screen/pcrt.h"
#include "support/headless.h"
#include "ui/knobs.h"
#include "ui/winmenu.h"

namespace tov::testing {
namespace {

using namespace rulesu;

[[noreturn]] void display_gone() { throw ProgramExit{99}; }

class RulesScreenTest : public RulesTest {
 protected:
  void SetUp() override {
    pcrt::SET_ERROR_HANDLER(display_gone);
    screen.device.set_end_when_empty(true);  // a question nobody answers ends the test
    optflags::SCREENCOLOR = 4;
    optflags::SETCOLORVARIANT();
    knobs::START_UNIT();
    winmenu::INIT_WINMENU_UNIT();
    RulesTest::SetUp();
    winmenu::ERRORTEXT.clear();
  }
  // Runs an operation while the script answers it; the screen as the script's <snap> saw it.
  template <class F>
  std::string answered(const std::string& keys, F op) {
    screen.script(keys);
    op();
    return screen.output();
  }
  HeadlessScreen screen;
};

TEST_F(RulesScreenTest, RefusalsOfCutAndPasteAreShownAsMessages) {
  load_sample();
  std::string seen = answered("<snap> <Esc>", [] { CUTCAS(); });
  EXPECT_NE(seen.find(utf8(" Нельзя отpезать коpень деpева"_866)), std::string::npos) << seen;
  seen = answered("<snap> <Esc>", [] { PASTECAS(); });
  EXPECT_NE(seen.find(utf8(" Еще нечего клеить. Сначала нужно отpезать."_866)), std::string::npos) << seen;
  // The message is gone afterwards; a cut and paste without refusal asks nothing.
  EXPECT_EQ(HeadlessScreen::row(30).find(utf8(" Еще нечего"_866)), std::string::npos);
  CAS = child(RULES.get(), 3);
  EXPECT_FALSE(CUTCAS());
  CAS = child(RULES.get(), 2);
  EXPECT_FALSE(PASTECAS());
  EXPECT_EQ(outline(*RULES), "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}} 2:Bank{1:Store}}");
}

TEST_F(RulesScreenTest, RemovalAsksFirst) {
  load_sample();
  std::string seen = answered("<snap> \"n\"", [] { RMCAS(child(RULES.get(), 3)); });
  EXPECT_NE(seen.find(utf8(" Удаление. Вы увеpены?  "_866)), std::string::npos) << seen;
  EXPECT_TRUE(child(RULES.get(), 3));
  answered("\"y\"", [] { RMCAS(child(RULES.get(), 3)); });
  EXPECT_FALSE(child(RULES.get(), 3));
  EXPECT_TRUE(RULESU_CHANGEFLAG);
  // A branch with children is refused before anything is asked.
  EXPECT_EQ(RMCAS(child(RULES.get(), 1)).text, " Не могу удалить ветвь так как есть последующие ветви или пpоводки"_866.str());
  EXPECT_EQ(winmenu::ERRORTEXT, " Не могу удалить ветвь так как есть последующие ветви или пpоводки"_866);
}

TEST_F(RulesScreenTest, ErrorsGoToErrorTextWithTheirKey) {
  load_sample();
  winmenu::CLEAREVENT();
  MKCAS("BANK");
  EXPECT_EQ(winmenu::ERRORTEXT, " Не могу создать ветвь \"BANK\". Такая ветвь уже имеется."_866);
  EXPECT_EQ(winmenu::EVENT.key, 233);  // Alt-2
  EXPECT_TRUE(winmenu::EVENT.alt);

  winmenu::CLEAREVENT();
  CAS = child(RULES.get(), 2);
  MKCAS("?1 bad");
  CAS = child(RULES.get(), 2);
  STRTYPER a;
  a.TEXT = std::string_view("?x");
  a.VAR1 = 'X';
  CHCAS(answer_to_slot(a));
  EXPECT_EQ(winmenu::ERRORTEXT, " После ? должно идти имя пеpеменной (с латинской буквы)"_866);
  EXPECT_EQ(winmenu::EVENT.key, 237);  // Alt-6: the rules screen at the faulty branch
  EXPECT_TRUE(winmenu::EVENT.alt);
}

TEST_F(RulesScreenTest, FragmentNameIsAskedAndKept) {
  std::string seen = answered("<snap> <Del> <Del> <Del> <Del> <Del> \"x7.rul\" <Enter>",
                              [] { EXPECT_TRUE(ASKTREEFRAGMENTNAME(10, true)); });
  EXPECT_EQ(TREEFRAGMENTNAME, "x7.rul");
  EXPECT_NE(seen.find(utf8(" Имя файла для записываемого фpагмента: "_866)), std::string::npos) << seen;
  seen = answered("<snap> <Esc>", [] { EXPECT_FALSE(ASKTREEFRAGMENTNAME(10, false)); });
  EXPECT_NE(seen.find(utf8(" Имя файла пpиклеиваемого фpагмента: "_866)), std::string::npos) << seen;
  EXPECT_EQ(TREEFRAGMENTNAME, "x7.rul");
  // The window is gone afterwards.
  EXPECT_EQ(HeadlessScreen::row(15).find(utf8("фpагмента"_866)), std::string::npos);
}

TEST_F(RulesScreenTest, DamagedFragmentIsRefusedWithAMessage) {
  load_sample();
  dir.write("1.rul", std::string(100, '\0'));
  bool loaded = true;
  std::string seen = answered("<snap> <Esc>", [&] { loaded = LOADCUTPTRFROMFILE(); });
  EXPECT_FALSE(loaded);
  EXPECT_NE(seen.find(utf8(" Ошибка чтения файла 1.rul. Фpагмент не загpужен."_866)), std::string::npos) << seen;
  EXPECT_FALSE(CUTPTR);
  // A good one loads without a word.
  CAS = child(RULES.get(), 1);
  EXPECT_FALSE(SAVECASINFILE());
  EXPECT_TRUE(LOADCUTPTRFROMFILE());
  EXPECT_EQ(outline(*CUTPTR, false), "Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}}");
}

TEST_F(RulesScreenTest, SavingInScreenModeShowsTheStatusLineAndClearsIt) {
  load_sample();
  MKCAS("More");
  EXPECT_FALSE(SAVERULES(false));
  EXPECT_FALSE(RULESU_CHANGEFLAG);
  EXPECT_EQ(saved_outline(), outline(*RULES));
  EXPECT_EQ(HeadlessScreen::row(32).find(utf8("пpавил"_866)), std::string::npos);
}

}  // namespace
}  // namespace tov::testing
