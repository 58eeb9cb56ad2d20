/*
 * Feeds short expressions and forms to the compiler and compares either the built command list,
 * printed by brief_list, or the error it leaves. Expressions go straight from expr() to
 * COMPILE_EXPR; forms are first written to the work directory and compiled through the fixture's
 * compile_file. Both return one string, with failures prefixed "error: ", so a single comparison
 * covers success and failure. The message, line and column of an error, and the lists of the
 * sections, are globals, so a test reads them right after the compile it is checking. The later
 * tests add a chart of accounts, against which account codes are resolved.
 */
#include <gtest/gtest.h>

#include <string>

#include "accounts/account.h"
#include "base/cp866.h"
#include "facts/facts.h"
#include "forms/compunew.h"
#include "forms/compunit.h"
#include "frame/index.h"
#include "compile_fixture.h"
#include "support/workdir.h"

namespace tov {
namespace {

using namespace compunit;

class Compiler : public testing::CompileFixture {
 protected:
  // Frees the previous list before compiling into list_, so a table of cases can call this in a
  // loop. The last list stays in list_ for tests that inspect its commands, and TearDown releases
  // it. Unlike form(), it does not erase the section lists.
  std::string expr(std::string_view text) {
    ERASE_PROG(list_);
    COMPILE_EXPR(text, list_);
    return failed() ? "error: " + COMP_ERR.str() : brief_list(list_);
  }
  // Compiles a form file of the work directory; the list, or the error.
  std::string form(const std::string& text, READONLYTYPE kind = REPORT_FORM, std::string name = "f") {
    // The text goes to the name that RPTEXT builds, while compile_file is given the bare name.
    // Writing must come first, because the compiler reads the form from the work directory.
    dir_.write(compunew::RPTEXT(name), text);
    return compile_file(name, kind);
  }
  std::string coefficient(const std::string& text) { return form(text, COEFFICIENT_FILE); }
};

// Converts the UTF-8 literals of this source to CP866, where a Cyrillic letter or the ▒ sign takes
// one byte. The expected columns depend on it: in "▒ 60 70 (1)" the error is at 5, just past "60",
// but ▒ alone would fill three bytes in UTF-8.
std::string u(std::string_view utf8) {
  std::string out;
  cp866::from_utf8(utf8, out, cp866::LITERAL_TABLE);
  return out;
}

// Operands come before their operator. Unary minus binds looser than a product, so "-2*3"
// multiplies first and then applies ^, the sign change. There are no separate commands for <>, >=
// and <=: "a>=b" becomes < followed by the negation ~. An empty literal turns into one space.
// Functions with a variable number of arguments get a count pushed last: "[DW 1, 2, 2000]" ends in
// r3, and "[DA]" pushes r0. For an array, "[X 3]" reads with {X, while further arguments are
// stored with }X.
TEST_F(Compiler, ExpressionsCompileToPostfixCommands) {
  struct Case {
    const char* text;
    const char* list;
  } cases[] = {
      {"-2*3", "r2 r3 * ^"},
      {"1+2*3", "r1 r2 r3 * +"},
      {"a<>b", "vA? vB? = ~"},
      {"a>=b", "vA? vB? < ~"},
      {"a<=b", "vA? vB? > ~"},
      {"a < b", "vA? vB? <"},
      {"a=b", "vA? vB? ="},
      {"x IN 1..5", "vX? r1 r5 i"},
      {"x in a ... b", "vX? vA? vB? i"},
      {"a - -b", "vA? vB? ^ -"},
      {"-a%b", "vA? vB? % ^"},
      {"a|b&c", "vA? vB? vC? & |"},
      {"~a", "vA? ~"},
      {"(1+2)/3", "r1 r2 + r3 /"},
      {"'x' + ''", "L'x' L' ' +"},
      {"A1 + a1", "vA1 vA1 +"},
      {"A_", "vA?"},
      {"$ + 1", "v$  r1 +"},
      {"12.34 + .5 + 7.", "r12.34 r0.5 + r7 +"},
      {"[CRCX]", "vX? fCR:102"},
      {"[ek #]", "a# fEK:1"},
      {"[EK #, 3]", "a# r3 fEK:1"},
      {"[OK *A, 1, 2]", "a*A r1 r2 fOK:7"},
      {"[OP $D, $K, 1, 2]", "a$D a$K r1 r2 fOP:9"},
      {"[BP #, 2, 3]", "a# r2 r3 fBP:21"},
      {"[WN 5]", "r5 a fWN:24"},
      {"[WN 5, руб]", "r5 aруб fWN:24"},
      {"[IM 'T', 'a', 'b']", "L'T' L'a' L'b' r2 fIM:35"},
      {"[DA]", "r0 fDA:42"},
      {"[DW 1, 2, 2000]", "r1 r2 r2000 r3 fDW:43"},
      {"[SET %, 'k', 5]", "a% L'k' f86:86 r5 f61:61"},
      {"[PLUS %, 1, 2]", "a% r1 f86:86 r2 f63:63"},
      {"[GET *A, 1, 2, 3]", "a*A r1 f86:86 r2 r3 f62:62"},
      {"[SED 'k', 1]", "L'k' f86:86 r1 f87:87"},
      {"[GED 'k']", "L'k' f86:86 f88:88"},
      {"[X 3]", "r3 {X"},
      {"[x 1, 5, 6]", "r1 r5 }X r6 }X"},
      {"[DET a, 2]", "L'A' r2 fDE:104"},
      {"[FACT_Y] + [FACT_F 2]", "f66:66 r2 f99:99 +"},
      {"[EX 99]", "a99 fEX:47"},
      {"[SELECTED] + [SUCCESS]", "f80:80 f65:65 +"},
      {"[UNICFILE]", "fUN:105"},
      {"[SQRT 4] + [ARCTAN 1]", "r4 fSQ:109 r1 fAR:108 +"},
      {"[CO]", "fCO:29"},
      {"[SN 1, 10, 2]", "r1 r10 r2 fSN:39"},
  };
  for (const auto& c : cases) EXPECT_EQ(expr(u(c.text)), u(c.list)) << c.text;
}

// Columns start at 1 and point to where parsing stopped: "2*-3" fails at 3, the minus sign, since
// a sign is not accepted right after an operator. When the text ends too early, the column is that
// of its last character, as with 4 for "(1+2".
TEST_F(Compiler, ExpressionErrorsCarryMessageAndColumn) {
  struct Case {
    const char* text;
    std::string_view message;
    int column;
  } cases[] = {
      {"2*-3", "Неожиданный символ"_866, 3},
      {"(1+2", "Должна идти \")\""_866, 4},
      {"x IN 1 5", " Должно идти \"..\""_866, 8},
      {"'abc", " Должна идти '"_866, 4},
      {"[CRX 1]", " Неизвестная функция"_866, 4},
      {"[E K 60]", "Должна идти \"]\""_866, 6},  // [E ...] is an element of array E
      {"[61 1]", " Неизвестная функция"_866, 2},
      {"[X]", " Неизвестная функция"_866, 2},
      {"[EK 60]", " Счет 60 отсутствует"_866, 5},
      {"[CE 1 2]", "Должна идти \"]\""_866, 7},
      {"[DT 1 2]", "Должна идти \",\""_866, 7},
      {"[IM 'a', 'b' 'c']", "Должна идти \",\" или \"]\""_866, 14},
      {"[IM 'a']", "Должна идти \",\""_866, 8},
      {"[DET 1, 2]", " Должна идти латинская буква (имя массива) или %"_866, 6},
      {"[X 1, 2", "Должна идти \"]\""_866, 7},
      {"Ж", "Неожиданный символ"_866, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expr(u(c.text)), error(c.message)) << c.text;
    // COMP_ERR_POS still belongs to the expr() call above; another compile in between would spoil
    // the check.
    EXPECT_EQ(COMP_ERR_POS, c.column) << c.text;
  }
}

TEST_F(Compiler, StatementsOfALine) {
  struct Case {
    const char* text;
    const char* list;
  } cases[] = {
      {"A=1; B=2", "r1 sA? r2 sB?"},
      {"A=1 junk", "r1 sA?"},
      {"$ = 5", "r5 s$ "},
      {"x1 = a1", "vA1 sX1"},
      {"[CE 2]", "r2 fCE:25 y"},
      {":start; GOTO start", ":\"start\" g\"start\""},
      {":verylonglabelname", ":\"verylongla\""},
      {"CALL sub1; RETURN; STOP", "c\"sub1\" u x"},
      {"ERROR Нет данных; A=1", "E\" Нет данных; A=1\""},
      {"?A Сумма за месяц", "?A?\"Сумма за месяц\""},
      {"? $", "?$ \"\""},
      {"PRINTSTR 'a'", "L'a' <196>"},
      {"PRINTSTR 1 TO FILE F", "r1 vF? <198>"},
      {"PRINTSTR 1 TO >> FILE F", "r1 vF? <198>"},
      {"PRINTSTR 1 TO > FILE F", "r1 vF? <197>"},
      {"RENAMEFILE 'a' TO 'b'", "L'a' L'b' <199>"},
      {"DELETEFILE 'a'; LOADDIR 'b'", "L'a' <200> L'b' <201>"},
      {"LOADTXT 1; LOADBIN 2; DELETEOBSOLETE 3, 4", "r1 <202> r2 <203> r3 r4 <219>"},
      {"DRAWPIXEL a, 1, 2, 3, 4, 5", "L'A' r1 r2 r3 r4 r5 <208>"},
      {"MAKEPNG Z, 1, 2, 3", "L'Z' r1 r2 r3 <204>"},
      {"ARRAY A, %, b", ")0A  )3%  )0B "},
      {"SORT ARRAY A; SORT ARRAY A, B", ")1A  )1AB"},
      {"SORT BUFFER -2", "r2 ^ t"},
      {"LSOLVE A, B, C, 2", "L'A' L'B' L'C' r2 <220>"},
      {"INVERTM A, A, 3", "L'A' L'A' r3 <221>"},
      {"REWIND FACTS; REWIND BUFFER", "R B"},
      {"REWIND FACTS RANGE 1.01, 3.31", "r1.01 r3.31 G"},
      {"FACT ta 'x', 1", "L'ta' L'x' r1 r3 F"},
      {"SEARCH {1, 'ta'} {3, 5}", "r1 L'ta' r3 r5 r2 r333 S"},
      {"TOTAL ?A, ??", "L'A?' r0 L'?\?' r2 r2 T"},
      {"SELECT ta ?B1, ??, `X, 7", "L'ta' r1 L'B1' r0 L'?\?' r2 vX? r3 r7 r1 r5 K"},
      {"NEWS ta {2, 'x'}", "r1 L'ta' r2 L'x' r2 r333 N"},
      {"ERASE ta 1; NERASE ta 2", "L'ta' r1 r1 r1 r2 e L'ta' r1 r2 r1 r2 n"},
      {"▒ # = (5)", "L'#' L'=' r5 ("},
      {"▒ *A =3 ($*2)", "L'*A' L'=3' v$  r2 * ("},
      {"#*A", "#0\"*A\""},
      {"#", "#0\"\""},
      {"*,on", "<191>"},
      {"*,off", "<192>"},
      {"*.on", "<193>"},
      {"*.off", "<194>"},
      {"*.,df", "<195>"},
      {"* a comment", ""},
      {"Итого ^^^^A", "p\"Итого ^^^^A\""},
  };
  for (const auto& c : cases) EXPECT_EQ(form(u(c.text)), u(c.list)) << c.text;
}

// Structured statements are flattened into labels and jumps, so two blocks sharing a label would
// jump into each other. In these lists a second IF after the first changes the letter (B to C), a
// nested FOR changes the number (1 to 2), and the last number of an e label counts the branches of
// one IF.
TEST_F(Compiler, StructuredStatementsUseUniqueLabels) {
  // A false condition jumps by @4 to the e label that opens the next branch. A finished branch
  // jumps by g to "dB 1" behind the ENDIF. The second IF has no other branches, so it needs no d
  // label at all.
  EXPECT_EQ(form("IF A>0\nB=1\nELSEIF A<0\nB=2\nELSE\nB=3\nENDIF\nIF 1\nENDIF\n"),
            "vA? r0 > @4\"eB 1 1\" r1 sB? g\"dB 1\" :\"eB 1 1\" vA? r0 < @4\"eB 1 2\" r2 sB? "
            "g\"dB 1\" :\"eB 1 2\" r3 sB? :\"dB 1\" r1 @4\"eC 1 1\" :\"eC 1 1\"");
  EXPECT_EQ(form("IF x>0 y=1\nELSE y=2\nENDIF"),
            "vX? r0 > @4\"eB 1 1\" r1 sY? g\"dB 1\" :\"eB 1 1\" r2 sY? :\"dB 1\"");
  // The w label stands before the condition, so g"wB 1" at the end tests I<3 again on every round;
  // the h label is the way out.
  EXPECT_EQ(form("WHILE I<3\nIF 1\nI=I+1\nENDIF\nENDWHILE"),
            ":\"wB 1\" vI? r3 < @4\"hB 1\" r1 @4\"eB 1 1\" vI? r1 + sI? :\"eB 1 1\" g\"wB 1\" :\"hB 1\"");
  // The digit after @ and ; gives the direction, 1 for TO and 2 for DOWNTO. The limit is compiled
  // behind the f label to which the loop returns, so N is evaluated anew on each round rather than
  // fixed at the start.
  EXPECT_EQ(form("FOR I=5 DOWNTO 1\nFOR J=1 TO N\nENDFOR\nENDFOR"),
            "r5 sI? :\"fB 1\" r1 @2I?\"rB 1\" r1 sJ? :\"fB 2\" vN? @1J?\"rB 2\" ;1J?\"fB 2\" :\"rB 2\" "
            ";2I?\"fB 1\" :\"rB 1\"");
}

// A statement after the condition makes a one-line conditional, and the closing ! is added by the
// compiler. With nothing after the condition, the block runs on to a line holding a lone !. Plain
// text after the condition is neither a statement nor printed: it is dropped, and the block stays
// open.
TEST_F(Compiler, ConditionalLines) {
  EXPECT_EQ(form("! x>0 PRINTSTR 'yes'"), "! vX? r0 > \" L'yes' <196> !");
  EXPECT_EQ(form("! x>0\nText\n!"), "! vX? r0 > \" p\"Text\" !");
  EXPECT_EQ(form("! x>0 plain text"), "! vX? r0 > \"");
  EXPECT_EQ(form("IF 1\n! x\nENDIF"), error(" Диpектива \"!\" запpещена внутpи IF"_866));
  EXPECT_EQ(form("A=1; ! x"), error(" Диpектива \"!\" должна быть пеpвой и единственной в стpоке"_866));
}

TEST_F(Compiler, TextLinesOfCoefficientFilesAreDroppedUnlessRedirected) {
  // An ordinary text line vanishes from a coefficient file, but one ending in a redirection to a
  // file is kept as a p command.
  EXPECT_EQ(coefficient("Plain text\nA=1\nTo the file > FILE F1\n"), "r1 sA? p\"To the file > FILE F1\"");
  EXPECT_EQ(form("A=1; text after"), "r1 sA?");
  EXPECT_TRUE(is_redirection_line("x >> file X"));
  EXPECT_FALSE(is_redirection_line("x > FILE  X"));  // a one-letter name follows FILE directly
  EXPECT_TRUE(is_redirection_line("x > FILE  X1"));
  EXPECT_FALSE(is_redirection_line("a > b"));
}

// Keywords match by their leading letters. FORMAT is read as FOR with "MAT" behind it, and IFRS as
// an IF whose condition is "RS", so the complaint is about the missing ENDIF. A text line
// beginning with such letters therefore cannot be printed as text.
TEST_F(Compiler, KeywordsNeedNoWordBoundary) {
  EXPECT_EQ(form("FORMAT"), error("Неожиданный символ"_866));
  EXPECT_EQ(form("IFRS"), error("Тpебуется ENDIF чтобы завеpшить IF"_866));
}

TEST_F(Compiler, StatementErrorsCarryMessageLineAndColumn) {
  struct Case {
    const char* text;
    std::string_view message;
    int line, column;
  } cases[] = {
      {"ENDIF", " Еще не было IF"_866, 1, 5},
      {"IF 1\nELSE\nELSE\nENDIF", " Уже было ELSE для текущего IF"_866, 3, 4},
      {"IF 1\nELSEX\nENDIF", "Должно идти ELSEIF или ELSE"_866, 2, 1},
      {"IF 1\nFOR I=1 TO 2\nENDIF", " Пеpекpытие тел FOR и IF"_866, 3, 5},
      {"IF 1\nWHILE 1\nELSE", " Пеpекpытие тел IF и WHILE"_866, 3, 4},
      {"FOR I=1 TO 2\nIF 1\nENDFOR", " Пеpекpытие тел FOR и IF"_866, 3, 6},
      {"WHILE 1\nFOR I=1 TO 2\nENDWHILE", " Пеpекpытие тел WHILE и FOR"_866, 3, 8},
      {"ENDFOR", " Еще не было FOR"_866, 1, 6},
      {"ENDWHILE", " Еще не было WHILE"_866, 1, 8},
      {"FOR I=1 UPTO 3", " Должно идти TO или DOWNTO"_866, 1, 9},
      {"FOR 1=1 TO 3", " Должно идти имя пеpеменной"_866, 1, 5},
      {"A=1\nFOR I=1 TO 3", "Тpебуется ENDFOR чтобы завеpшить FOR"_866, 2, 12},
      {"WHILE 1", "Тpебуется ENDWHILE чтобы завеpшить WHILE"_866, 1, 7},
      {"DC = 1", " Пpедопpеделенной пеpеменной DC нельзя пpисваивать значение"_866, 1, 2},
      {"?WR", " Пpедопpеделенной пеpеменной WR нельзя пpисваивать значение"_866, 1, 3},
      {"? 1", " Должно идти имя пеpеменной"_866, 1, 3},
      {"PRINTSTR 1 XX", "После PRINTSTR s может следовать только ТО"_866, 1, 12},
      {"PRINTSTR 1 TO X", "После TO или > или >> должно следовать FILE"_866, 1, 15},
      {"RENAMEFILE 'a' 'b'", "После RENAMEFILE s должно следовать TO"_866, 1, 16},
      {"REWIND X", "Должно идти FACTS или BUFFER"_866, 1, 8},
      {"REWIND FACTS X", "Должен идти RANGE или конец стpоки"_866, 1, 14},
      {"REWIND FACTS RANGE 1 2", "Должнa идти \",\""_866, 1, 22},
      {"SORT X", "Должно идти BUFFER или ARRAY"_866, 1, 6},
      {"SORT ARRAY A, a", " Имя втоpого массива не должно совпадать с именем пеpвого"_866, 1, 15},
      {"LSOLVE A, B, A, 2", "Имена массивов не должны совпадать"_866, 1, 15},
      {"ARRAY 1", " Должна идти латинская буква (имя массива) или %"_866, 1, 7},
      {"DRAWBAR A, 1, 2", "Должна идти \",\""_866, 1, 15},
      {"▒", " Должно идти имя счета"_866, 1, 1},
      {"▒ 60 70 (1)", " Отсутствует дебетуемый счет 60"_866, 1, 5},
      {"▒ # 70 (1)", " Отсутствует кpедитуемый счет 70"_866, 1, 7},
      {"▒ # @70 (1)", " Отсутствует указанный в @-обpащении счет 70"_866, 1, 8},
      {"▒ # # 1", " Должна идти ("_866, 1, 7},
      {"#60", " Упомянутый в цикле счет 60 отсутствует"_866, 1, 2},
      {"#*A order", " Должно идти SORT"_866, 1, 5},
      {"FACT", "Должно идти выpажение"_866, 1, 4},
      {"FACT zz 1", "Несоответствие факта пpототипу"_866, 1, 6},
      {"FACT ta 1 2", "Несоответствие факта пpототипу"_866, 1, 11},
      {"SEARCH", "Должно идти описание искомого"_866, 1, 6},
      {"SEARCH zz", "Несоответствие опеpатоpа пpототипу"_866, 1, 8},
      {"SEARCH {1 2}", "Должна идти \",\""_866, 1, 11},
      {"SEARCH {1, 2", "Должна идти \"}\""_866, 1, 12},
      {"SEARCH ?1", "должно идти имя пеpеменной или \"?\""_866, 1, 9},
      {"SEARCH ?ABC", "должно идти имя пеpеменной"_866, 1, 10},
      {"SEARCH ta ?YC", " Пpедопpеделенной пеpеменной YC нельзя пpисваивать значение"_866, 1, 13},
      {"A = [X 1]\nEVERY WEEK", " Должно идти DAY или DEBET или OPERATION"_866, 2, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(form(u(c.text)), error(c.message)) << c.text;
    EXPECT_EQ(COMP_ERR_LINE_NUM, c.line) << c.text;
    EXPECT_EQ(COMP_ERR_POS, c.column) << c.text;
    EXPECT_EQ(COMP_ERR_FILE, 2) << c.text;
  }
}

// Thirty open blocks of one kind are accepted and the thirty-first is refused.
TEST_F(Compiler, NestingStopsAtThirtyLevels) {
  struct Case {
    const char* open;
    const char* close;
    std::string_view message;
  } cases[] = {
      {"IF 1\n", "ENDIF\n", " Слишком глубоко вложенный IF"_866},
      {"WHILE 1\n", "ENDWHILE\n", " Слишком глубоко вложенный WHILE"_866},
      {"FOR I=1 TO 2\n", "ENDFOR\n", " Слишком глубоко вложенный FOR"_866},
  };
  for (const auto& c : cases) {
    std::string thirty, closes;
    for (int i = 0; i < 30; ++i) thirty += c.open, closes += c.close;
    EXPECT_FALSE(form(thirty + closes).starts_with("error")) << c.open;
    // The extra opener gets its own closing line, so the form is balanced and depth is the sole
    // reason for the error.
    EXPECT_EQ(form(thirty + c.open + closes + c.close), error(c.message)) << c.open;
    EXPECT_EQ(COMP_ERR_LINE_NUM, 31);
  }
}

// After PROLOG, list_ holds just the prolog, and every later heading starts a separate global
// list. In these lists a w opens a section and another closes it when a further section follows;
// the last one has no closing w.
TEST_F(Compiler, SectionsBecomeListsOfTheirOwn) {
  EXPECT_EQ(form("PROLOG\nA=[CE 2]\nEVERY DAY\nB=1\nEVERY DEBET\nEPILOG\nC=[X 1]"), "w r2 fCE:25 sA? w");
  EXPECT_EQ(brief_list(EVERYDAY_PROG), "w r1 sB? w");
  EXPECT_EQ(brief_list(EVERY_DEBET_PROG), "w w");
  EXPECT_EQ(brief_list(EPILOG_PROG), "w r1 {X sC?");
  // A section that was not declared stays null, whereas a declared but empty one still has its w
  // commands, as EVERY_DEBET_PROG shows.
  EXPECT_EQ(EVERY_OP_PROG, nullptr);
  EXPECT_EQ(form("PROLOG\nEVERY operation\n"), "w w");
  EXPECT_EQ(brief_list(EVERY_OP_PROG), "w");

  struct Case {
    const char* text;
    std::string_view message;
  } cases[] = {
      {"EVERY DAY", " Еще не был объявлен pаздел PROLOG"_866},
      {"A=1\nPROLOG", " Пеpед pазделом PROLOG есть опеpатоpы"_866},
      {"PROLOG\nPROLOG", " Раздел PROLOG уже был объявлен в этой фоpме"_866},
      {"PROLOG\nEVERY DAY\nPROLOG", " Раздел PROLOG должен быть самым пеpвым pазделом"_866},
      {"PROLOG\nEVERY DAY\nEVERY DAY", " Раздел EVERYDAY уже был объявлен в этой фоpме"_866},
      {"PROLOG\nEVERY DEBET\nEVERY DEBET", " Раздел EVERYDEBET уже был объявлен в этой фоpме"_866},
      {"PROLOG\nEVERY OPERATION\nEVERY OPERATION", " Раздел EVERYOP уже был объявлен в этой фоpме"_866},
      {"PROLOG\nEVERY OPERATION\nEPILOG", " Еще не были объявлены pазделы EVERYDAY или EVERYDEBET"_866},
      {"PROLOG\nEVERY DAY\nEPILOG\nEPILOG", " Раздел EPILOG уже был объявлен в этой фоpме"_866},
      {"PROLOG\nA=[EK #]", " Функцию EK нельзя использовать в pазделе PROLOG (еще нет данных о счетах)"_866},
      {"PROLOG\nA=[BP #, 1]", " Функцию BP нельзя использовать в pазделе PROLOG (еще нет данных о счетах)"_866},
      {"PROLOG\nA=[X 1]", " Огpаничeние: в pазделах PROLOG и EVERY DEBET нельзя использовать массивы"_866},
      {"PROLOG\nEVERY DEBET\n[X 1, 2]", " Огpаничeние: в pазделах PROLOG и EVERY DEBET нельзя использовать массивы"_866},
  };
  // compile_file erases the sections before each case, so "already declared" errors come from the
  // duplicate in the case's own text. EVERY OPERATION alone does not allow an EPILOG: one of EVERY
  // DAY or EVERY DEBET must precede it.
  for (const auto& c : cases) EXPECT_EQ(form(c.text), error(c.message)) << c.text;
  EXPECT_EQ(form("  PROLOG"), "p\"  PROLOG\"");  // headings count at column 1 only
}

// One sorted loop in the form becomes two in the list. The first, #0, counts accounts in N: and
// stores the sort key and the N1 value of each under that number, with y dropping the leftovers. A
// sort command follows, and the second loop, #1, holds the body.
TEST_F(Compiler, SortedAccountLoop) {
  EXPECT_EQ(form("#*A SORT [EK #]\nLine\n#"),
            "r0 sN: #0\"*A\" vN: r1 + sN: vN: a# fEK:1 }> y vN: a# fN1:17 }? y #0\"\" )1>@ )2   "
            "#1\"*A\" p\"Line\" #0\"\"");
}

TEST_F(Compiler, FactStatementsFollowTheirPrototypes) {
  // In the prototype % stands for a value and the words between are fixed. "FACT sale 10 rub. 2
  // pcs" thus yields 10 and 2, then the count 3, which includes the name. The last % may be left
  // unfilled, but "eur." in place of "rub." is an error.
  dir_.write("proto.rpt", "* kinds of fact\n\nsale % rub. % pcs %\n");
  EXPECT_EQ(form("FACT sale 10 rub. 2 pcs"), "L'sale' r10 r2 r3 F");
  EXPECT_EQ(form("SEARCH sale ?S rub. ??"), "L'sale' r1 L'S?' r0 L'?\?' r2 r3 S");
  EXPECT_EQ(form("FACT sale 10 eur. 2"), error("Несоответствие факта пpототипу"_866));
  // With all seven values after the name given, no count is pushed: the final r7 is the seventh
  // value.
  EXPECT_EQ(form("FACT ta 1, 2, 3, 4, 5, 6, 7"), "L'ta' r1 r2 r3 r4 r5 r6 r7 F");
}

// A chart with account 60 (subaccounts 601, 602) and account 70 (none).
class CompilerWithChart : public Compiler {
 protected:
  // The base SetUp runs first, then the chart is loaded and filled. MKACNT returns an empty string
  // on success. ACNT is pointed at 60 before 602 and 601 are made, and the tests below rely on
  // these being subaccounts of 60.
  void SetUp() override {
    Compiler::SetUp();
    quick::START_UNIT();
    account::LOADACCOUNTS();
    for (const char* code : {"70", "60"}) EXPECT_EQ(account::MKACNT(code), "");
    account::ACNT = account::ACNTP("60");
    for (const char* code : {"602", "601"}) EXPECT_EQ(account::MKACNT(code), "");
  }
  // The order matters: commands in list_ carry ACCOUNT pointers into the chart, so the list is
  // freed while the accounts still exist.
  void TearDown() override {
    Compiler::TearDown();
    account::UNLOADACCOUNTS();
  }
};

TEST_F(CompilerWithChart, AccountReferencesResolveAgainstTheChart) {
  // A code written with @ must name an account that has subaccounts, so @60 resolves and @70 below
  // is reported as absent, though 70 itself exists.
  EXPECT_EQ(expr("[EK 60] + [OK 601, 1, 2] + [EK @60]"), "a60 fEK:1 a601 r1 r2 fOK:7 + a@60 fEK:1 +");
  EXPECT_EQ(list_->ACCOUNT, account::ACNTP("60"));
  // The list runs a60, fEK:1, a601, so the third command is the one holding account 601.
  EXPECT_EQ(list_->NEXT->NEXT->ACCOUNT, account::ACNTP("601"));
  EXPECT_EQ(expr("[EK 99]"), error(" Счет 99 отсутствует"_866));
  EXPECT_EQ(expr("[OP 60, 99]"), error(" Счет 99 отсутствует"_866));
  EXPECT_EQ(expr("[EK @70]"), error(" Счет @70 отсутствует"_866));
  // EX, GET and WN take a code that is not in the chart and keep it as written, so 99 compiles
  // here but fails under EK and OP.
  EXPECT_EQ(expr("[EX 99] + [GET 99, 1] + [WN 1, 99]"), "a99 fEX:47 a99 r1 f86:86 f62:62 + r1 a99 fWN:24 +");

  // A loop over a named account walks its subaccounts, so the code must be an account that has
  // some: 601 is itself a subaccount and 70 has none.
  EXPECT_EQ(form("#60\n#"), "#0\"60\" #0\"\"");
  EXPECT_EQ(list_->ACCOUNT, account::ACNTP("60"));
  EXPECT_EQ(form("#601"), error(" В цикле упомянут не счет, а субсчет 601"_866));
  EXPECT_EQ(form("#70"), error(" Упомянутый в цикле счет 70 не имеет субсчетов"_866));
  EXPECT_EQ(COMP_ERR_POS, 2);
}

// A plain code in a posting must have no subaccounts, so 60 is refused on either side while 601
// and 70 pass. The @ form is the reverse: @60 is accepted because 60 is divided, and @601 and @70
// are refused.
TEST_F(CompilerWithChart, PostingsNeedAccountsWithoutSubaccounts) {
  EXPECT_EQ(form(u("▒ 601 70 (1)")), "L'601' L'70' r1 (");
  EXPECT_EQ(form(u("▒ @60 = (1)")), "L'@60' L'=' r1 (");
  struct Case {
    const char* text;
    std::string_view message;
  } cases[] = {
      {"▒ 60 70 (1)", "Дебетуемый счет 60 состоит из субсчетов"_866},
      {"▒ 601 60 (1)", "Кpедитуемый счет 60 состоит из субсчетов"_866},
      {"▒ # @601 (1)", " В @-обpащении указан не счет, а субсчет 601"_866},
      {"▒ @70 70 (1)", " В @-обpащении указан не имеющий субсчетов счет 70"_866},
  };
  for (const auto& c : cases) EXPECT_EQ(form(u(c.text)), error(c.message)) << c.text;
}

}  // namespace
}  // namespace tov
