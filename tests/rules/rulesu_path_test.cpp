// Walking the tree along an operation's path slots, and the question branches' answers.
#include <string>

#include "forms/compunit.h"
#include "rules_support.h"

namespace tov::testing {
namespace {

using namespace rulesu;

// Checks how CHCAS takes one step down the tree: it compares a path slot with the children of CAS,
// moves CAS to the match, and on a refusal leaves it in place. Plain names, loop branches with #,
// period branches with < or > and question branches with ? each match in their own way, and a
// question also sets a variable from the answer in the slot. GETQRESULT parses question names into
// the shared QRESULT. CAS, LOOPNAME and the variables outlive a step, so the tests set CAS back
// before they try another slot.
struct Question {
  const char* name;     // UTF-8
  const char* error;    // UTF-8, empty when it parses
  char var1, var2;
  const char* text;     // UTF-8 text part
};

TEST_F(RulesTest, QuestionNamesParse) {
  const Question cases[] = {
      {"?A1 Сумма", "", 'A', '1', "?Сумма"},
      {"?A Цена", "", 'A', '?', "?Цена"},
      {"?b  Количество товара", "", 'B', '?', "? Количест"},
      {"?  xy Вопрос", "", 'X', 'Y', "?Вопрос"},
      {"?z", "", 'Z', ' ', ""},
      {"?zq", "", 'Z', 'Q', ""},
      {"?1A x", " После ? должно идти имя пеpеменной (с латинской буквы)", 'A', 'A', ""},
      {"?", " Пустая стpока вопpоса", 'A', 'A', ""},
      {"?   ", " Пустая стpока вопpоса", 'A', 'A', ""},
      {"?A-", " Втоpой символ пеpеменной должен быть латинской буквой или цифpой", 'A', 'A', ""},
      {"?AB-", " После имени пеpеменной должен идти пpобел", 'A', 'A', ""},
  };
  for (const auto& q : cases) {
    SCOPED_TRACE(q.name);
    // Names go in as CP866, one byte a character, so the text part is cut at 10 characters, the
    // leading ? included: '?b  Количество товара' drops one blank after the variable and keeps '?
    // Количест'. A variable of one letter gets ? as its second character when a blank follows it.
    Refusal r = GETQRESULT(cp(q.name), nullptr);
    EXPECT_EQ(utf8(r.text), q.error);
    // After a refusal QRESULT is not looked at, so the variables in those rows play no part.
    if (r) continue;
    EXPECT_EQ(QRESULT.VAR1, q.var1);
    EXPECT_EQ(QRESULT.VAR2, q.var2);
    EXPECT_EQ(utf8(QRESULT.TEXT.view()), q.text);
    EXPECT_EQ(QRESULT.ANSWER, "0");
  }
}

TEST_F(RulesTest, QuestionKeepsTheAnswerOfTheSameQuestion) {
  STRTYPER old;
  old.TEXT = cp("?Сумма");
  old.VAR1 = 'A';
  old.VAR2 = '1';
  old.ANSWER = std::string_view("125.50");
  GETQRESULT(cp("?A1 Сумма"), &old);
  EXPECT_EQ(QRESULT.ANSWER, "125.50");
  // Text and first letter still agree; the second character alone makes it another question, and
  // the answer falls back to 0.
  old.VAR2 = '2';
  GETQRESULT(cp("?A1 Сумма"), &old);
  EXPECT_EQ(QRESULT.ANSWER, "0");
}

// R{1:Sales{1:#62 clients{1:'62 90'} 2:#60{1:'60 51'}} 2:Tax{1:?A1 Сумма налога{1:'68 51'}}
//   3:Rent{1:>07.99{1:'20 60'} 2:< 07.99{1:'26 60'}} 4:Касса{1:'50 51'}}
void build_path_tree() {
  LOADRULES();
  PCAS root = RULES.get();
  for (const char* n : {"Sales", "Tax", "Rent", "Касса"}) MKCAS(cp(n));
  // MKCAS works under CAS and leaves it there, so CAS is set once for each group and put back on
  // the root at the end.
  CAS = child(root, 1);
  MKCAS("#62 clients");
  MKCAS("#60");
  CAS = child(root, 2);
  MKCAS(cp("?A1 Сумма налога"));
  CAS = child(root, 3);
  MKCAS(">07.99");
  MKCAS("< 07.99");
  CAS = root;
}

ShortString<25> answer_slot(std::string_view text, char v1, char v2, std::string_view answer) {
  STRTYPER a;
  a.TEXT = text;
  a.VAR1 = v1;
  a.VAR2 = v2;
  a.ANSWER = answer;
  return answer_to_slot(a);
}

TEST_F(RulesTest, PlainSlotsMatchFoldedNames) {
  build_path_tree();
  // Latin look-alikes and lower case match; trailing blanks do not matter.
  EXPECT_FALSE(CHCAS(ShortString<25>(std::string_view("KACCA  "))));
  EXPECT_EQ(CAS, child(RULES.get(), 4));
  CAS = RULES.get();
  EXPECT_FALSE(CHCAS(ShortString<25>(std::string_view("sales"))));
  EXPECT_EQ(CAS, child(RULES.get(), 1));
  CAS = RULES.get();
  Refusal r = CHCAS(ShortString<25>(std::string_view("Nothing")));
  EXPECT_EQ(r.text, " Непpавильно указан вид опеpации"_866.str());
  EXPECT_EQ(r.alt_digit, 2);
  EXPECT_EQ(CAS, RULES.get());
  EXPECT_TRUE(CHCAS(ShortString<25>()));  // an empty slot names nothing
}

TEST_F(RulesTest, LoopSlotsSetTheLoopAccountOnce) {
  build_path_tree();
  LOOPNAME.clear();
  CAS = child(RULES.get(), 1);
  EXPECT_FALSE(CHCAS(ShortString<25>(std::string_view("#62 clients"))));
  // The account is what stands between # and the first blank; the word after it is left out.
  EXPECT_EQ(LOOPNAME, "62");
  EXPECT_EQ(CAS, child(child(RULES.get(), 1), 1));
  CAS = child(RULES.get(), 1);
  // Account 62 is still set from the first step, so a second loop branch on the same path is
  // refused.
  Refusal r = CHCAS(ShortString<25>(std::string_view("#60")));
  EXPECT_EQ(r.text, "Ошибка: ветвь-цикл встpечается в этом виде опеpации более одного pаза"_866.str());
  EXPECT_EQ(r.alt_digit, 2);
  EXPECT_EQ(CAS, child(RULES.get(), 1));

  LOOPNAME.clear();
  CAS = child(RULES.get(), 1);
  MKCAS("#  ");
  r = CHCAS(ShortString<25>(std::string_view("#  ")));
  // "#" and blanks fold to a blank-free "#", which names the branch but no account.
  EXPECT_EQ(r.text, "Ошибка: в описании ветви-цикла после знака # нет имени счета"_866.str());
  EXPECT_TRUE(LOOPNAME.empty());
}

TEST_F(RulesTest, AnswerSlotsSelectTheQuestionAndSetItsVariable) {
  build_path_tree();
  compunit::INIT_VAR();
  CAS = child(RULES.get(), 2);
  // The branch reads '?A1 Сумма налога', but its text part is cut to 10 characters, so the slot
  // has to carry the cut form to match.
  EXPECT_FALSE(CHCAS(answer_slot(cp("?Сумма нал"), 'A', '1', "12.5")));
  EXPECT_EQ(CAS, child(child(RULES.get(), 2), 1));
  const compunit::VARTYPE& v = compunit::VARREF('A', '1');
  EXPECT_TRUE(v.ASSIGNED);
  EXPECT_EQ(v.NUMBER, 12.5);
  EXPECT_EQ(v.TEXT, "12.5");

  // A text answer gets the string marker; an unreadable number its readable start or 0.
  child(child(RULES.get(), 2), 1)->TEXTANSWER = true;
  CAS = child(RULES.get(), 2);
  EXPECT_FALSE(CHCAS(answer_slot(cp("?Сумма нал"), 'A', '1', "abc")));
  EXPECT_EQ(compunit::VARREF('A', '1').NUMBER, compunit::TEXT_MARKER);
  EXPECT_EQ(compunit::VARREF('A', '1').TEXT, "abc");
  child(child(RULES.get(), 2), 1)->TEXTANSWER = false;
  for (auto [answer, number] : {std::pair{"7.5kg", 7.5}, {"abc", 0.0}, {" -3", -3.0}, {"12.", 12.0}}) {
    CAS = child(RULES.get(), 2);
    EXPECT_FALSE(CHCAS(answer_slot(cp("?Сумма нал"), 'A', '1', answer)));
    EXPECT_EQ(compunit::VARREF('A', '1').NUMBER, number) << answer;
  }

  // Another variable or another text is not this question.
  CAS = child(RULES.get(), 2);
  EXPECT_EQ(CHCAS(answer_slot(cp("?Сумма нал"), 'A', '2', "1")).text, " Непpавильно указан вид опеpации"_866.str());
  EXPECT_TRUE(CHCAS(answer_slot(cp("?Цена"), 'A', '1', "1")));
}

TEST_F(RulesTest, FaultyQuestionBranchStopsTheWalkForTheRulesScreen) {
  build_path_tree();
  CAS = child(RULES.get(), 2);
  MKCAS("?1 bad");
  CAS = child(RULES.get(), 2);
  // The good question comes first and matches; the faulty one is met only when it is tried.
  EXPECT_FALSE(CHCAS(answer_slot(cp("?Сумма нал"), 'A', '1', "1")));
  CAS = child(RULES.get(), 2);
  // With no match in slot 1 the walk goes on to the faulty name in slot 2, which gives its own
  // parse message and digit 6 in place of the usual 2.
  Refusal r = CHCAS(answer_slot("?other", 'A', '1', "1"));
  EXPECT_EQ(r.text, " После ? должно идти имя пеpеменной (с латинской буквы)"_866.str());
  EXPECT_EQ(r.alt_digit, 6);
}

TEST_F(RulesTest, PeriodSlotsMatchByMonthAndYear) {
  build_path_tree();
  PCAS rent = child(RULES.get(), 3);
  const struct {
    const char* slot;
    int slot_matched;  // 0: none
  } cases[] = {{">07.99", 1}, {"> 07.99", 1}, {"<07.99", 2}, {"< 07.99", 2}, {">08.99", 0}, {">07.9", 0}};
  // Sign, month and year all have to agree. A blank after the sign is ignored in both slot and
  // branch, so '<07.99' finds '< 07.99'.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    CAS = rent;
    Refusal r = CHCAS(ShortString<25>(std::string_view(c.slot)));
    if (c.slot_matched) {
      EXPECT_FALSE(r);
      EXPECT_EQ(CAS, child(rent, c.slot_matched));
    } else {
      EXPECT_EQ(r.text, " Непpавильно указан вид опеpации"_866.str());
      EXPECT_EQ(CAS, rent);
    }
  }
}

TEST_F(RulesTest, NothingHappensOnAPosting) {
  build_path_tree();
  CAS = child(RULES.get(), 4);
  // Moves CAS to the new posting. The walk stays there without a refusal, even though the slot
  // tried below repeats the posting's own rule.
  MKGRP("50 51");
  PCAS posting = CAS;
  EXPECT_FALSE(CHCAS(ShortString<25>(std::string_view("50 51"))));
  EXPECT_EQ(CAS, posting);
}

}  // namespace
}  // namespace tov::testing
