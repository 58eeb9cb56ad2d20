// The forms interpreter: expressions with their values, small forms with the values they
// leave, the run-time messages with their positions, CALL depth, Esc, questions, profiling.
#include <gtest/gtest.h>

#include <string>

#include "base/cp866.h"
#include "accounts/account.h"
#include "base/exit.h"
#include "facts/facts.h"
#include "forms/compunit.h"
#include "frame/index.h"
#include "frame/optflags.h"
#include "support/headless.h"
#include "support/workdir.h"
#include "ui/intmouse.h"
#include "ui/winmenu.h"

namespace tov {
namespace {

using namespace compunit;

// Converts UTF-8 literals to CP866, for form texts and for the messages they are compared with.
std::string u(std::string_view utf8) {
  std::string out;
  cp866::from_utf8(utf8, out, cp866::LITERAL_TABLE);
  return out;
}

// The messages of constructs this version does not run yet, and of a missing label.
std::string not_yet(std::string_view what) {
  // The name given is converted from UTF-8, as a form text may be quoted in it. no_label below
  // appends its name unconverted, so it suits ASCII labels only.
  return std::string(" Эта версия программы еще не выполняет "_866) + u(what);
}
std::string no_label(std::string_view name) { return std::string(" Не найдена метка "_866) + std::string(name); }

// A work directory, the compiled list, and runs of it.
class Interpreter : public ::testing::Test {
 protected:
  // The compiler and interpreter keep their state in globals, so each test begins by putting back
  // what an earlier one may have changed. Clearing GOTOCOUNT matters to the Esc tests, which rely
  // on the exact jump at which the keyboard is first polled.
  void SetUp() override {
    erase_sections();
    NOT_FOR_COLOR = true;
    facts::LOADPROTO_TRIGGER = true;
    optflags::PROFILINGMODE = false;
    EVERYF_ENABLED = false;
    GOTOCOUNT = 0;
    INIT_COMP_UNIT();
  }
  // The list belongs to the fixture and is freed here, so a test need not erase what run()
  // compiled.
  void TearDown() override {
    ERASE_PROG(list_);
    erase_sections();
    optflags::PROFILINGMODE = false;
  }

  // Compiles the form text (UTF-8) and runs it as a report form; COMP_ERR tells how it ended.
  bool run(const std::string& text, READONLYTYPE kind = REPORT_FORM) {
    dir_.write("f.rpt", u(text));
    ERASE_PROG(list_);
    erase_sections();
    // file_ goes in as the form's name and may come back changed: after an error in first.rpt it
    // names that file.
    file_ = "f";
    COMPILE_FILE(file_, list_, kind);
    // False means a failure in compiling or in running. A test that cares which one must look at
    // the message.
    if (failed()) return false;
    // A report form starts with fresh variables, so values set beforehand with SETVARNUMBER are
    // seen only by a coefficient file.
    COMPUTER(list_, kind == REPORT_FORM ? REINIT_VARS : KEEP_VARS, kind, file_);
    return !failed();
  }
  // A one-letter variable is stored with a question mark as its second character, hence the
  // default: A is ('A', '?') and A1 is ('A', '1').
  static double num(char c1, char c2 = '?') { return VARREF(c1, c2).NUMBER; }
  static std::string text(char c1, char c2 = '?') { return VARREF(c1, c2).TEXT.str(); }

  testing::WorkDir dir_;
  PCMD_TYPE list_ = nullptr;
  std::string file_;
};

TEST_F(Interpreter, ExpressionsEvaluateToTheirValues) {
  SETVARNUMBER('X', '?', 5);
  SETVARTEXT('T', '?', "abc");
  // The remainder works on rounded operands: 7.5 % 2 is 8 % 2 = 0, and the result takes the sign
  // of the left side. Equality allows a small tolerance, so 5.000001 equals 5 and 5.0001 does not,
  // and a value as small as 0.0000001 counts as false. Texts compare without regard to case,
  // trailing blanks, or whether a letter is Cyrillic or a Latin one of the same look.
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1+2*3", 7},          {"-2*3", -6},         {"-7 % 2", -1},        {"7 % 2.5", 1},
      {"7.5 % 2", 0},        {"10/4", 2.5},        {"(1+2)/3", 1},        {"1 & 0", 0},
      {"0.5 & 2", 1},        {"0 | 0.0000001", 0}, {"0 | 2", 1},          {"~0", 1},
      {"~3", 0},             {"x IN 1..5", 1},     {"x IN 6..9", 0},      {"x in 5..5", 1},
      {"x = 5.000001", 1},   {"x = 5.0001", 0},    {"x <> 5", 0},         {"x >= 5", 1},
      {"x <= 4", 0},         {"'АВС' = 'abc'", 1}, {"'' = ''", 0},        {"t = 'ABC  '", 1},
      {"'a' < 'b'", 1},      {"'b' > 'ab'", 1},    {"t = 5", 0},          {"$ + 1", 1},
      {"- x - -x", 0},       {"2*x - x/5 + 0.25", 9.25},
  };
  for (const auto& c : cases) {
    EVAL_EXPR(u(c.text));
    EXPECT_EQ(COMP_ERR.str(), "") << c.text;
    EXPECT_DOUBLE_EQ(EXPR_VALUE, c.value) << c.text;
  }
}

TEST_F(Interpreter, ExpressionErrorsAndTextResults) {
  SETVARTEXT('T', '?', "abc");
  // The last two rows are not errors: a text result is handed back through COMP_ERR in double
  // quotes. Among the real errors, 5 % 0.4 divides by zero because 0.4 rounds to 0, and a divisor
  // of 1e-13 is already taken as zero.
  struct Case {
    const char* text;
    std::string message;
  } cases[] = {
      {"1/0.0000000000001", "  Деление на 0"_866.str()},
      {"5 % 0.4", "  Деление на 0"_866.str()},
      {"3000000000 % 7", " Число выходит за гpаницы -2147483648..2147483647"_866.str()},
      {"'a' + 1", " Сложение стpоки с числом"_866.str()},
      {"'a' * 2", " Нечисловое значение в аpифметической опеpации"_866.str()},
      {"~t", " Нечисловое значение в аpифметической опеpации"_866.str()},
      {"-t", " Нечисловое значение в аpифметической опеpации"_866.str()},
      {"t IN 1..2", " Нечисловое значение в аpифметической опеpации"_866.str()},
      {"t < 1", " Число сpавнивается со стpокой"_866.str()},
      {"q + 1", "Пеpеменная еще не имеет значения"_866.str()},
      {"[SQRT 4]", not_yet("[SQ]")},
      {"'ab' + 'cd'", "\"abcd\""},
      {"'a' + ''", "\"a \""},
  };
  for (const auto& c : cases) {
    EVAL_EXPR(u(c.text));
    EXPECT_EQ(COMP_ERR.str(), c.message) << c.text;
  }
  EVAL_EXPR("'x'");
  // For a text result the numeric value is 0, so a caller must look at COMP_ERR to tell a text
  // from a plain zero.
  EXPECT_EQ(EXPR_VALUE, 0);
}

TEST_F(Interpreter, ConstantExpressionsAreFoldedWhenCompiled) {
  PCMD_TYPE list = nullptr;
  COMPILE_EXPR("2*3+1", list);
  EXPECT_FALSE(failed());
  EXPECT_EQ(CONST_VALUE, 7);
  ERASE_PROG(list);
  COMPILE_EXPR("x+1", list);  // not constant: not run, so x needs no value
  EXPECT_FALSE(failed());
  // CONST_VALUE still holds the 7 of the earlier expression. Compiling something that is not
  // constant leaves it alone, so the value by itself does not show that an expression was folded.
  EXPECT_EQ(CONST_VALUE, 7);
  ERASE_PROG(list);
}

TEST_F(Interpreter, FormsLeaveTheirValues) {
  // The limit of a FOR is read again on each pass: N goes from 3 to 5 inside the loop and S
  // reaches 5. The WHILE stops at the first power of 3 from 100 up, 243. Labels match on their
  // first ten characters, so the GOTO to ABCDEFGHIJ1 lands on ABCDEFGHIJ2. A false "!" condition
  // skips to the closing "!", or governs just its own line when a statement follows it there.
  struct Case {
    const char* form;
    char c1, c2;
    double value;
  } cases[] = {
      {"S = 0\nFOR I = 1 TO 10\nS = S + I * 2\nENDFOR\n", 'S', '?', 110},
      {"S = 0\nFOR I = 1 TO 10\nS = S + I * 2\nENDFOR\n", 'I', '?', 11},
      {"S = 0\nN = 3\nFOR I = 1 TO N\nN = 5\nS = S + 1\nENDFOR\n", 'S', '?', 5},
      {"A = 1\nWHILE A < 100\nA = A * 3\nENDWHILE\n", 'A', '?', 243},
      {"A = 5\nIF A > 3 B = 1\nELSEIF A > 1\nB = 2\nELSE B = 3\nENDIF\n", 'B', '?', 1},
      {"A = 2\nIF A > 3 B = 1\nELSEIF A > 1\nB = 2\nELSE B = 3\nENDIF\n", 'B', '?', 2},
      {"A = 0\nIF A > 3 B = 1\nELSEIF A > 1\nB = 2\nELSE B = 3\nENDIF\n", 'B', '?', 3},
      {"A = 1\nCALL TWICE\nCALL TWICE\nSTOP\n:TWICE\nA = A * 2\nRETURN\n", 'A', '?', 4},
      {"A = 1\nSTOP\nA = 2\n", 'A', '?', 1},
      {"A = 1\nGOTO skip\nA = 2\n:skip\nB = A\n", 'B', '?', 1},
      {"A = 1\nGOTO ABCDEFGHIJ1\nA = 2\n:ABCDEFGHIJ2\n", 'A', '?', 1},
      {"A = 1\n! A > 5\nA = 2\nA = 3\n!\nB = A\n", 'B', '?', 1},
      {"A = 9\n! A > 5 A = 7\nB = A\n", 'B', '?', 7},
      {"A = 1; B = A + 1; C = B + 1\n", 'C', '?', 3},
      {"$ = 12.5\nA = $ * 2\n", 'A', '?', 25},
      {"A1 = 2\na1 = a1 + 1\n", 'A', '1', 3},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(run(c.form)) << c.form << COMP_ERR.str();
    EXPECT_DOUBLE_EQ(num(c.c1, c.c2), c.value) << c.form;
  }
}

TEST_F(Interpreter, TextsConcatenateAndKeepTheirValues) {
  // Three passes, I = 3, 2, 1, append three letters, and the counter is left one step beyond the
  // limit at 0. In "T = S = 'ABBB'" the second sign is a comparison, which ignores case and gives
  // 1.
  EXPECT_TRUE(run("S = 'a'\nFOR I = 3 DOWNTO 1\nS = S + 'b'\nENDFOR\nT = S = 'ABBB'\n"));
  EXPECT_EQ(text('S'), "abbb");
  // A variable that holds a text has a special value in its NUMBER field, which is how it is told
  // from a numeric one.
  EXPECT_TRUE(ISSUPERVALUE(num('S')));
  EXPECT_EQ(num('I'), 0);
  EXPECT_EQ(num('T'), 1);
}

TEST_F(Interpreter, VariablesSurviveOnlyWhenKept) {
  EXPECT_TRUE(run("A = 7\n"));
  EXPECT_FALSE(run("B = A\n"));  // a report form starts with fresh variables
  // The failed run has wiped the A left by the first form, so it has to be set again.
  SETVARNUMBER('A', '?', 7);
  EXPECT_TRUE(run("B = A\n", COEFFICIENT_FILE));  // a coefficient file keeps them
  EXPECT_EQ(num('B'), 7);
}

TEST_F(Interpreter, RunTimeMessagesCarryTheirPosition) {
  // The column is that of the command that failed, often the last character of its operand: "GOTO
  // nowhere" fails at 12, the end of the label, while ERROR and a text line are placed at column
  // 1.
  struct Case {
    const char* form;
    std::string message;
    int line, column;
  } cases[] = {
      {"A = 1\nA = B\n", "Пеpеменная еще не имеет значения"_866.str(), 2, 5},
      {"A = 1 / 0\n", "  Деление на 0"_866.str(), 1, 9},
      {"A = 'x' + 1\n", " Сложение стpоки с числом"_866.str(), 1, 11},
      {"IF 'x'\nENDIF\n", " Нечисловое значение в аpифметической опеpации"_866.str(), 1, 6},
      {"A = 'x' < 1\n", " Число сpавнивается со стpокой"_866.str(), 1, 11},
      {"A = 1\nGOTO nowhere\n", no_label("nowhere"), 2, 12},
      {"RETURN\n", " Уже или еще некуда возвpащаться по RETURN"_866.str(), 1, 6},
      {"A = 1\nERROR Плохо\n", u(" Плохо"), 2, 1},
      {"PROLOG\nA = 1\nEVERY DAY\nB = 1\n", " Эта констpукция pаботает только в отчетных фоpмах и истоpиях"_866.str(), 1, 1},
      {"A = 1\nText line\n", not_yet("\"Text line\""), 2, 1},
  };
  for (const auto& c : cases) {
    const std::string form = c.form;
    EXPECT_FALSE(run(form)) << form;
    EXPECT_EQ(COMP_ERR.str(), c.message) << form;
    EXPECT_EQ(COMP_ERR_LINE_NUM, c.line) << form;
    EXPECT_EQ(COMP_ERR_POS, c.column) << form;
    // The form is file 2 even when there is no first.rpt, so the number tells the role of a file
    // and not how many were compiled.
    EXPECT_EQ(COMP_ERR_FILE, 2) << form;
  }
}

TEST_F(Interpreter, LabelsAreFoundOnlyInTheListBeingRun) {
  // With the flag off, a form with sections is refused before its first statement, as in the
  // PROLOG row above.
  EVERYF_ENABLED = true;  // as the forms menu runs a form with sections
  // The GOTO stands in the prolog and the label in the EVERY DAY section, which is a list of its
  // own, so the jump fails although the form does contain the label. A = 1 has run by then and
  // keeps its value.
  EXPECT_FALSE(run("PROLOG\nA = 1\nGOTO there\nEVERY DAY\n:there\nB = 1\n"));
  EXPECT_EQ(COMP_ERR.str(), no_label("there"));
  EXPECT_EQ(num('A'), 1);
  EVERYF_ENABLED = false;
}

TEST_F(Interpreter, AnErrorInFirstRptNamesThatFile) {
  dir_.write("first.rpt", "A = 1\nB = 1 / 0\n");
  EXPECT_FALSE(run("C = A\n"));
  EXPECT_EQ(COMP_ERR.str(), "  Деление на 0"_866.str());
  EXPECT_EQ(COMP_ERR_FILE, 1);
  EXPECT_EQ(COMP_ERR_LINE_NUM, 2);
  EXPECT_EQ(file_, "first.rpt");
}

TEST_F(Interpreter, ErrorInACoefficientFileMarksTheMonthForBalancing) {
  // The flags start out opposite to what the run should leave, so the checks below cannot pass by
  // accident.
  optflags::G.CURMONTH = 3;
  optflags::BALANCEFLAGS_[3] = true;
  optflags::NOBALANCE = false;
  EXPECT_FALSE(run("ERROR Stop here\n", COEFFICIENT_FILE));
  EXPECT_EQ(COMP_ERR.str(), " Stop here");  // the text right after the keyword
  EXPECT_FALSE(optflags::BALANCEFLAGS_[3]);
  EXPECT_TRUE(optflags::NOBALANCE);
}

TEST_F(Interpreter, NumberFormatSwitchesLastOnlyForTheRun) {
  // Each switch starts opposite to what the form sets, so a setting that leaked out of the run
  // would show.
  optflags::COMMANUMBERSMODE = false;
  optflags::FULLACCURACYMODE = true;
  EXPECT_TRUE(run("*,on\n*.off\nA = 1\n"));
  EXPECT_FALSE(optflags::COMMANUMBERSMODE);
  EXPECT_TRUE(optflags::FULLACCURACYMODE);
}

TEST_F(Interpreter, AnAccountLoopVisitsEverySubaccount) {
  quick::START_UNIT();
  account::LOADACCOUNTS();  // the bare root
  // MKACNT adds below the account in ACNT. It is the root while 60 is made, and must then point to
  // 60 so that the next three become its subaccounts.
  account::ACNT = account::ACCOUNTS;
  account::MKACNT("60");
  account::ACNT = account::ACNTP("60");
  account::MKACNT("60.1");
  account::MKACNT("60.2");
  account::MKACNT("60.3");
  // The first loop passes once for each subaccount, giving M = 3. The second starts with N = 3,
  // lowers it to 2 on its first pass and stops from inside the loop, which checks that STOP also
  // clears the current subaccount.
  EXPECT_TRUE(run("N = 0\n#60\nN = N + 1\n#\nM = N\n#60\nIF N > 2\nN = N - 1\nSTOP\nENDIF\n#\n"))
      << COMP_ERR.str();
  EXPECT_EQ(num('M'), 3);
  EXPECT_EQ(num('N'), 2);
  EXPECT_EQ(loop_subaccount(), nullptr);  // the loop ends with its run
  account::UNLOADACCOUNTS();
}

TEST_F(Interpreter, StatementsOfCoefficientFilesAreRefusedInReportForms) {
  quick::START_UNIT();
  account::LOADACCOUNTS();
  account::ACNT = account::ACCOUNTS;
  // Both accounts exist, so the statement cannot be refused for naming an unknown one and what
  // remains is the wrong kind of form.
  account::MKACNT("60");
  account::MKACNT("70");
  EXPECT_FALSE(run("A = 1\n▒ 60 70 (A)\n"));
  EXPECT_EQ(COMP_ERR.str(), std::string(" Диpектива ▒ пpименима только в файлах-коэффициентах"_866));
  EXPECT_EQ(COMP_ERR_LINE_NUM, 2);
  EXPECT_FALSE(run("ERASE ?A\n"));
  EXPECT_EQ(COMP_ERR.str(), std::string(" Диpективы ERASE и NERASE пpименимы только в файлах-коэффициентах"_866));
  account::UNLOADACCOUNTS();
}

TEST_F(Interpreter, AnUnknownCommandStopsTheRun) {
  PCMD_TYPE list = ALLOC_CMD();
  // The list is built by hand, bypassing the compiler. The message ends with the code as a raw
  // character: 250 is 0xFA.
  list->CODE = 250;
  list->LINE = 7;
  std::string file;
  COMPUTER(list, KEEP_VARS, COEFFICIENT_FILE, file);
  EXPECT_EQ(COMP_ERR.str(), "Unknown cmd \xFA");
  EXPECT_EQ(COMP_ERR_LINE_NUM, 7);
  ERASE_PROG(list);
}

// A form that calls n subroutines, each from the one before.
std::string nested_calls(int n) {
  std::string form = "D = 0\nCALL L1\nSTOP\n";
  // For n = 2 this gives L1, which adds 1 to D and calls L2, which adds 1 and returns. The last
  // subroutine calls nothing, so D ends as the depth reached, and the STOP above keeps the main
  // part from running into L1.
  for (int i = 1; i <= n; ++i) {
    form += ":L" + std::to_string(i) + "\nD = D + 1\n";
    if (i < n) form += "CALL L" + std::to_string(i + 1) + "\n";
    form += "RETURN\n";
  }
  return form;
}

TEST_F(Interpreter, CallsNestTwentyDeep) {
  EXPECT_TRUE(run(nested_calls(20))) << COMP_ERR.str();
  EXPECT_EQ(num('D'), 20);
  EXPECT_FALSE(run(nested_calls(21)));
  EXPECT_EQ(COMP_ERR.str(), " Пеpеполнение стека для CALL - RETURN"_866.str());
  // The twenty subroutines entered have each added 1 before calling on. The twenty-first CALL is
  // refused before its body runs, so D stays at 20.
  EXPECT_EQ(num('D'), 20);
}

// [IM e0, ..., en] pushes its n + 1 values and then n before the function runs.
std::string menu_of(int values) {
  std::string form = "A = [IM 1";
  // Starts at 1 because the first value is already written, so the argument is the number of
  // values in the brackets.
  for (int i = 1; i < values; ++i) form += ",1";
  return form + "]\n";
}

TEST_F(Interpreter, AStatementBeyondTheValueStackStopsWithAMessage) {
  EXPECT_FALSE(run(menu_of(71)));  // 72 values pending: the function is reached
  EXPECT_EQ(COMP_ERR.str(), not_yet("[IM]"));
  // 72 values and their count make 73, one more than the stack takes. The overflow is met before
  // the function, so its message replaces the one about [IM].
  EXPECT_FALSE(run(menu_of(72)));
  EXPECT_EQ(COMP_ERR.str(), " Слишком сложное выражение: переполнение стека значений"_866.str());
}

// These forms pass the compiler and are stopped by the run. As run() returns false for either, it
// is the message that proves how far the form got.
TEST_F(Interpreter, ConstructsOfLaterRunTimesStopTheRun) {
  struct Case {
    const char* form;
    READONLYTYPE kind;
    std::string message;
  } cases[] = {
      {"[X 1, 2]\n", REPORT_FORM, not_yet("[X ...]")},
      {"PRINTSTR 'a'\n", REPORT_FORM, not_yet("PRINTSTR")},
      {"REWIND FACTS\n", REPORT_FORM, not_yet("REWIND")},
      {"ARRAY X\n", REPORT_FORM, not_yet("[X ...]")},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(run(c.form, c.kind)) << c.form;
    EXPECT_EQ(COMP_ERR.str(), c.message) << c.form;
  }
}

TEST_F(Interpreter, ProfilingTimesAndCountsEveryCommand) {
  optflags::PROFILINGMODE = true;
  // The counters are global and SetUp does not clear them, so the exact totals below need this.
  command_counts.fill(0);
  EXPECT_TRUE(run("S = 0\nFOR I = 1 TO 1000\nS = S + I\nENDFOR\n"));
  // Simple commands are counted under their own character. A loop of 1000 passes adds and steps
  // 1000 times but compares 1001 times, the last comparison being the one that ends it.
  EXPECT_EQ(command_counts['+'], 1000u);
  EXPECT_EQ(command_counts[cmd::INC_GOTO], 1000u);
  EXPECT_EQ(command_counts[cmd::CMP_GOTO], 1001u);
  std::uint64_t total = 0;
  bool every_loop_command = true;
  for (PCMD_TYPE p = list_; p; p = p->NEXT) {
    total += p->TICKS;
    if (p->LINE == 3 && p->TICKS == 0) every_loop_command = false;
  }
  EXPECT_GT(total, 0u);
  EXPECT_TRUE(every_loop_command);

  optflags::PROFILINGMODE = false;
  EXPECT_TRUE(run("S = 0\nFOR I = 1 TO 10\nS = S + I\nENDFOR\n"));
  for (PCMD_TYPE p = list_; p; p = p->NEXT) EXPECT_EQ(p->TICKS, 0u);
}

// ---- On the screen ------------------------------------------------------------------------

[[noreturn]] void display_gone() { throw ProgramExit{99}; }

// Runs forms with a headless screen and a keyboard fed from a script. Exits and display failures
// are turned into exceptions, so they end a test and not the whole test program.
class InterpreterOnScreen : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    set_exit_hook(throw_on_exit);
    pcrt::SET_ERROR_HANDLER(display_gone);
    screen_.device.set_end_when_empty(true);
    optflags::SCREENCOLOR = 4;
    optflags::SETCOLORVARIANT();
    intmouse::INIT_INTMOUSE_UNIT();
    winmenu::INIT_WINMENU_UNIT();
  }
  // The hooks are global and would otherwise stay in force for later tests without a screen.
  void TearDown() override {
    fio::set_fatal_io_handler(nullptr);
    set_exit_hook(nullptr);
    Interpreter::TearDown();
  }
  testing::HeadlessScreen screen_;
};

TEST_F(InterpreterOnScreen, EscStopsALoopOfGotos) {
  // The long wait keeps the script from running out while the form is still looping.
  screen_.script("<Esc> <wait 1000000>");
  EXPECT_FALSE(run("N = 0\n:a\nN = N + 1\nGOTO a\n"));
  EXPECT_EQ(COMP_ERR.str(), " Выполнение фоpмы остановлено по ESC"_866.str());
  EXPECT_EQ(COMP_ERR_LINE_NUM, 4);
  // Each pass raises N and then makes one jump, with the jump counter starting from 0, so N equals
  // the number of jumps made when the keyboard is first polled.
  EXPECT_EQ(num('N'), POLL_JUMPS);  // the first poll found the key
}

TEST_F(InterpreterOnScreen, WithoutEscAHundredThousandJumpsRunToTheEnd) {
  screen_.script("<wait 1000000>");
  const std::uint64_t before = screen_.device.now_ms();
  // N is raised before it is tested, so the GOTO runs 99,999 times and the loop ends by itself at
  // 100000.
  EXPECT_TRUE(run("N = 0\n:a\nN = N + 1\nIF N < 100000\nGOTO a\nENDIF\n")) << COMP_ERR.str();
  EXPECT_EQ(num('N'), 100000);
  EXPECT_EQ(screen_.device.now_ms(), before);  // its polls read the keyboard without sleeping
}

TEST_F(InterpreterOnScreen, QuestionsTakeTheirAnswersFromTheKeyboard) {
  std::string shown;
  screen_.script("\"12\" <Enter> \"12,5\" <Enter> <Enter> \"Иванов\"");
  // The action sits between the typed name and its Enter, so the rows are copied while the
  // question window is still open with the earlier answers in it.
  screen_.device.push_action([&](pcrt::HeadlessDevice&) {
    for (const auto& r : testing::HeadlessScreen::rows()) shown += r + "\n";
  });
  screen_.script("<Enter> \"7\" <Enter>");
  EXPECT_TRUE(run("?A Сумма\n?B Доля\n?C Пусто\n?D Фамилия\n?$ Проводка\n")) << COMP_ERR.str();
  // An answer that reads as a number is kept both as a number and as the text typed. "12,5" with a
  // comma is not a number and stays a text, and a bare Enter leaves a single blank.
  EXPECT_EQ(num('A'), 12);
  EXPECT_EQ(text('A'), "12");
  EXPECT_TRUE(ISSUPERVALUE(num('B')));
  EXPECT_EQ(text('B'), "12,5");
  EXPECT_EQ(text('C'), " ");
  EXPECT_EQ(text('D'), u("Иванов"));
  EXPECT_EQ(DOLLAR.NUMBER, 7);
  EXPECT_NE(shown.find(cp866::to_utf8("Вопpосы фоpмы"_866)), std::string::npos) << shown;
  EXPECT_NE(shown.find("Сумма? 12"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Фамилия? Иванов"), std::string::npos) << shown;
  EXPECT_EQ(testing::HeadlessScreen::rows()[10].find("Сумма"), std::string::npos);  // closed
}

TEST_F(InterpreterOnScreen, EscInAQuestionStopsTheRun) {
  screen_.script("\"1\" <Esc>");
  EXPECT_FALSE(run("A = 5\n?A Сумма\nA = 6\n"));
  EXPECT_EQ(COMP_ERR.str(), " Выполнение фоpмы остановлено по ESC"_866.str());
  // The half-typed "1" is dropped: A keeps the value from before the question, and the line after
  // it has not run.
  EXPECT_EQ(num('A'), 5);
}

}  // namespace
}  // namespace tov
