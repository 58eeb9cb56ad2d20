// The lowest layer of the forms compiler: scanning a line, operands, expressions, the bracket
// construct (function calls and array elements) and account references.
#include <cmath>
#include <string>

#include "accounts/account.h"
#include "base/cp866.h"
#include "forms/compunit.h"

namespace tov::compunit {

// The line now being scanned. Positions in it count from 1, so the character at COMP_POS is
// SOURCE[COMP_POS - 1].
ShortString<255> SOURCE;
// Position of CH; 0 before the first GETCH. At the end of the line it stays on the last character,
// so CH, not COMP_POS, tells that the line is over.
std::int16_t COMP_POS = 0;
std::int16_t PREV_COMP_POS = 0;
char CH = END_OF_LINE;
char CHN = 0;
bool DIGIT = false;
std::int16_t DIGITVAL = 0;
char CH1 = ' ', CH2 = ' ', CH3 = ' ';
std::int16_t POS1 = 1;
ShortString<40> LEXEM;
ShortString<255> COMP_ERR;
std::int16_t COMP_ERR_POS = 0;
std::int16_t COMP_ERR_LINE_NUM = 0;
// 1 while first.rpt is compiled, 2 for the form itself. STORE_LINE copies it into commands so that
// a run-time error can name the right file.
std::uint8_t COMP_ERR_FILE = 2;
std::int16_t COMP_LINE_NUM = 0;
// The last command of the list being built. begin_list points it at a dummy head, and emit must
// not be called before that, as it writes through the pointer.
PCMD_TYPE LCP = nullptr;
bool XSTM_FLAG = false;
// COMPILE_EXPR sets this before parsing, and operands known only at run time clear it. If it is
// still true afterwards, the expression is worked out at once.
bool COMP_CONST_FLAG = true;
bool COMP_USEDSUMMA_FLAG = false;
bool COMP_OUTSUMMA_FLAG = false;
bool PROLOG_FLAG = false;
bool NOT_FOR_COLOR = true;
ShortString<40> COMP_EMG_FILE;
double CONST_VALUE = 0;

// ---------------------------------------------------------------------------------------------
// Characters

char upcase_latin(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool ISLETTER(char c) { return upcase_latin(c) >= 'A' && upcase_latin(c) <= 'Z'; }
bool ISDIGIT(char c) { return c >= '0' && c <= '9'; }
bool IN_INTERVAL(int x, int a, int b) { return a <= x && x <= b; }

// Finds the first three nonblank characters and starts the scan at the first. For "  IF x", POS1
// is 3 and CH1, CH2, CH3 are I, F, x. A blank line leaves POS1 at 1 and the three as blanks.
void GET_SOURCE() {
  CH1 = CH2 = CH3 = ' ';
  POS1 = 1;
  int found = 0;
  for (std::size_t i = 0; i < SOURCE.size() && found < 3; ++i) {
    char c = SOURCE[i];
    if (c == ' ') continue;
    if (found == 0) POS1 = static_cast<std::int16_t>(i + 1);
    (found == 0 ? CH1 : found == 1 ? CH2 : CH3) = c;
    ++found;
  }
  // One before the first nonblank, because GETCH steps forward before it reads.
  COMP_POS = static_cast<std::int16_t>(POS1 - 1);
  GETCH();
}

void GETCH() {
  PREV_COMP_POS = COMP_POS;
  const int len = static_cast<int>(SOURCE.size());
  if (COMP_POS < len) {
    ++COMP_POS;
    CH = SOURCE[COMP_POS - 1];
    CHN = COMP_POS < len ? SOURCE[COMP_POS] : 0;
  } else {
    // COMP_POS is not moved here, so further calls at the end of the line keep giving END_OF_LINE.
    CH = END_OF_LINE;
    CHN = 0;
  }
  DIGIT = ISDIGIT(CH);
  DIGITVAL = static_cast<std::int16_t>(DIGIT ? CH - '0' : 0);
}

void GETNONBLANK() {
  while (CH == ' ') GETCH();
}

void NEXTCH() {
  GETCH();
  GETNONBLANK();
}

void NEXTCHN(int n) {
  for (int i = 0; i < n; ++i) NEXTCH();
}

char WHICH_CH() { return CH; }

void GETLEXEM() {
  LEXEM.clear();
  while (CH != ' ' && CH != END_OF_LINE && CH != ';') {
    LEXEM += CH;
    GETCH();
  }
}

// Takes letters only, in upper case: "loop2" gives LOOP and leaves CH on the 2.
void GET_WORD_LEXEM() {
  LEXEM.clear();
  while (ISLETTER(CH)) {
    LEXEM += upcase_latin(CH);
    GETCH();
  }
}

// Tests the text at COMP_POS without consuming it. Only a prefix is compared, so at "printstr"
// both PRINT and PRINTSTR match, and the longer word has to be tried first.
bool ISKEYWORD(std::string_view word) {
  if (COMP_POS < 1 || COMP_POS - 1 + word.size() > SOURCE.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (upcase_latin(SOURCE[COMP_POS - 1 + i]) != upcase_latin(word[i])) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Errors

void COMPILER_ERR(std::string_view message) {
  if (failed()) return;  // the first error of a compilation is the one reported
  COMP_ERR = message;
  // The column is wherever the scanner stands. file_error zeroes COMP_POS beforehand to give no
  // column, and GETACC corrects COMP_ERR_POS afterwards.
  COMP_ERR_POS = COMP_POS;
  COMP_ERR_LINE_NUM = COMP_LINE_NUM;
}

// Expects upper-case characters. Returns true when the name is protected, with the error already
// set, so the caller just stops. DC, MC, YC, DR, MR, WR and YR are refused; WC is not.
bool CHECK_PREDEF_VAR(char c1, char c2) {
  bool protected_name = (c2 == 'C' && (c1 == 'D' || c1 == 'M' || c1 == 'Y')) ||
                        (c2 == 'R' && (c1 == 'D' || c1 == 'M' || c1 == 'W' || c1 == 'Y'));
  if (!protected_name) return false;
  COMPILER_ERR(std::string(" Пpедопpеделенной пеpеменной "_866) + c1 + c2 +
               std::string(" нельзя пpисваивать значение"_866));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Emitters

void STORE_LINE(PCMD_TYPE p) {
  p->LINE = COMP_LINE_NUM;
  // A scanned line has at most 255 characters, so its columns fit the byte.
  p->COLUMN = static_cast<std::uint8_t>(COMP_POS & 0xFF);
  p->FILE = COMP_ERR_FILE;
}

// Appends a command behind LCP and makes it the new last one. The position stored is the scanner's
// at this moment, usually just past the operand.
PCMD_TYPE emit(unsigned char code) {
  PCMD_TYPE p = ALLOC_CMD();
  p->CODE = code;
  STORE_LINE(p);
  LCP->NEXT = p;
  LCP = p;
  return p;
}

void emit_text(unsigned char code, std::string_view text) {
  // The cut keeps the length within the one byte of MODE.
  text = text.substr(0, 255);
  PCMD_TYPE p = emit(code);
  p->TEXT = std::make_unique<std::string>(text);
  p->MODE = static_cast<std::uint8_t>(text.size());
}

void emit_named(unsigned char code, std::string_view name) { emit(code)->NAME = name; }

void PUSH_REAL(double x) { emit(cmd::PUSH_DOUBLE)->NUMBER = x; }
void PUSH_LITERAL(std::string_view text) { emit_text(cmd::PUSH_STRING, text); }

void PUSH_VAR(char c1, char c2) {
  PCMD_TYPE p = emit(cmd::PUSH_VAR);
  p->C1 = c1;
  p->C2 = c2;
}

void SET_VAR(char c1, char c2) {
  PCMD_TYPE p = emit(cmd::SET_VAR);
  p->C1 = c1;
  p->C2 = c2;
}

void PUSH_ACNT(std::string_view code, account::ACNTTYPE* record) {
  PCMD_TYPE p = emit(cmd::PUSH_ACCOUNT);
  p->NAME = code;
  p->ACCOUNT = record;
}

namespace {
// Functions 1..15, 21 and 22 read balances, which PROLOG runs before.
bool reads_balances(int number) { return (number >= 1 && number <= 15) || number == 21 || number == 22; }
}  // namespace

void PUSH_FUN(char c1, char c2, int number) {
  // Refused while compiling, before anything is emitted. Clearing NOT_FOR_COLOR lifts the
  // restriction.
  if (NOT_FOR_COLOR && PROLOG_FLAG && reads_balances(number)) {
    COMPILER_ERR(std::string(" Функцию "_866) + c1 + c2 +
                 std::string(" нельзя использовать в pазделе PROLOG (еще нет данных о счетах)"_866));
    return;
  }
  PCMD_TYPE p = emit(cmd::FUNCTION);
  p->C1 = c1;
  p->C2 = c2;
  p->MODE = static_cast<std::uint8_t>(number);
}

void ALLOC_GETARR(char name) { emit(cmd::GET_ARRAY)->C1 = name; }
void ALLOC_PUTARR(char name) { emit(cmd::SET_ARRAY)->C1 = name; }
// Operators follow their operands, as the interpreter takes these from its stack: "1+2*3" is
// emitted as 1, 2, 3, *, +.
void DO_OP(unsigned char code) { emit(code); }

// ---------------------------------------------------------------------------------------------
// Operands

void CONSTANT() {
  // The digits are gathered as one integer and scaled once, so that amounts such as 12.34 come
  // out as the nearest double.
  double mantissa = 0;
  int decimals = 0;
  while (DIGIT) {
    mantissa = mantissa * 10 + DIGITVAL;
    GETCH();
  }
  // In "1..5" this takes the first dot of the range as a decimal point with no digits after it;
  // EXPRESSION allows for that.
  if (CH == '.') {
    GETCH();
    while (DIGIT) {
      mantissa = mantissa * 10 + DIGITVAL;
      ++decimals;
      GETCH();
    }
  }
  GETNONBLANK();
  // 12.34 arrives here as 1234 with two decimals and becomes 1234 / 100.
  PUSH_REAL(decimals ? mantissa / std::pow(10.0, decimals) : mantissa);
}

void LITERAL() {
  std::string text;
  // GETCH, not NEXTCH, so that blanks at the start of the literal are kept.
  GETCH();
  while (CH != '\'') {
    if (CH == END_OF_LINE) {
      COMPILER_ERR(" Должна идти '"_866);
      return;
    }
    text += CH;
    GETCH();
  }
  // The interpreter's + fails on an empty text, which the blank avoids.
  PUSH_LITERAL(text.empty() ? std::string_view(" ") : std::string_view(text));  // '' is one blank
  NEXTCH();
}

void VARIABLE() {
  COMP_CONST_FLAG = false;
  if (CH == '$') {
    COMP_USEDSUMMA_FLAG = true;
    NEXTCH();
    PUSH_VAR('$', ' ');
    return;
  }
  char c1 = upcase_latin(CH);
  // A one-letter name gets '?' as its second character. It lies between '9' and 'A', so in
  // var_ref's table A has its own slot, apart from A0..A9 and AA..AZ.
  char c2 = '?';
  // CHN is the very next character, so a blank ends the name: "A B" is read as A. A third letter
  // is left for the caller.
  if (ISLETTER(CHN) || ISDIGIT(CHN)) {
    GETCH();
    c2 = upcase_latin(CH);
  }
  NEXTCH();
  PUSH_VAR(c1, c2);
}

void QUESTION() {
  NEXTCH();  // over '?'
  char c1, c2;
  if (CH == '$') {
    c1 = '$';
    c2 = ' ';
  } else if (ISLETTER(CH)) {
    c1 = upcase_latin(CH);
    c2 = '?';
    if (ISLETTER(CHN) || ISDIGIT(CHN)) {
      GETCH();
      c2 = upcase_latin(CH);
    }
  } else {
    COMPILER_ERR(" Должно идти имя пеpеменной"_866);
    return;
  }
  // Checked before moving on, so that the error points at the name.
  if (CHECK_PREDEF_VAR(c1, c2)) return;
  NEXTCH();
  std::string_view prompt;
  if (CH != END_OF_LINE) prompt = SOURCE.view().substr(COMP_POS - 1);
  PCMD_TYPE p = emit(cmd::QUESTION);
  p->C1 = c1;
  p->C2 = c2;
  p->TEXT = std::make_unique<std::string>(prompt);
  p->MODE = static_cast<std::uint8_t>(prompt.size());
  COMP_POS = static_cast<std::int16_t>(SOURCE.size());  // the prompt takes the rest of the line
  GETCH();
}

// ---------------------------------------------------------------------------------------------
// Expressions

void FACTOR() {
  if (ISLETTER(CH) || CH == '$') {
    VARIABLE();
  } else if (DIGIT || CH == '.') {
    CONSTANT();
  } else if (CH == '\'') {
    LITERAL();
  } else if (CH == '[') {
    COMP_CONST_FLAG = false;
    GETACCOUNT();
  } else if (CH == '~') {
    COMP_CONST_FLAG = false;
    NEXTCH();
    // Takes one factor only, so "~A=B" means (~A)=B.
    FACTOR();
    if (failed()) return;
    DO_OP('~');
  } else if (CH == '(') {
    // Brackets clear the flag even around constants, so "(1+2)" is left to be evaluated when the
    // list runs.
    COMP_CONST_FLAG = false;
    NEXTCH();
    EXPRESSION();
    if (failed()) return;
    if (CH != ')') {
      COMPILER_ERR("Должна идти \")\""_866);
      return;
    }
    NEXTCH();
  } else {
    COMPILER_ERR("Неожиданный символ"_866);
  }
}

void TERM() {
  // A leading minus is applied after the whole product: "-2*3" gives 2, 3, *, negate. Inside a
  // product it is not accepted, so "2*-3" is an error.
  bool negate = CH == '-';
  if (negate) NEXTCH();
  FACTOR();
  if (failed()) return;
  while (CH == '*' || CH == '/' || CH == '&' || CH == '%') {
    char op = CH;
    NEXTCH();
    FACTOR();
    if (failed()) return;
    DO_OP(static_cast<unsigned char>(op));
  }
  if (negate) DO_OP(cmd::NEGATE);
}

void SIMPLE_EXPRESSION() {
  TERM();
  if (failed()) return;
  // '|' ranks with + and -, and '&' with *, all above the relations. Two conditions therefore need
  // brackets: "(A=1)|(B=2)".
  while (CH == '+' || CH == '-' || CH == '|') {
    char op = CH;
    NEXTCH();
    TERM();
    if (failed()) return;
    DO_OP(static_cast<unsigned char>(op));
  }
}

namespace {
// The right operand of a relation, then its commands.
void relation(unsigned char op, bool negated) {
  SIMPLE_EXPRESSION();
  if (failed()) return;
  DO_OP(op);
  if (negated) DO_OP('~');
}
}  // namespace

void EXPRESSION() {
  // At most one relation is read; anything after it is left in CH for the caller.
  SIMPLE_EXPRESSION();
  if (failed()) return;
  if (CH == '=') {
    NEXTCH();
    relation('=', false);
  } else if (CH == '<') {
    if (CHN == '>' || CHN == '=') {
      char second = CHN;
      GETCH();
      NEXTCH();
      // "<>" is compiled as = and then ~, and "<=" as > and then ~, since the interpreter has only
      // the three plain comparisons.
      relation(second == '>' ? '=' : '>', true);
    } else {
      NEXTCH();
      relation('<', false);
    }
  } else if (CH == '>') {
    if (CHN == '=') {
      GETCH();
      NEXTCH();
      relation('<', true);
    } else {
      NEXTCH();
      relation('>', false);
    }
  } else if (upcase_latin(CH) == 'I' && upcase_latin(CHN) == 'N') {
    GETCH();
    NEXTCH();
    SIMPLE_EXPRESSION();
    if (failed()) return;
    // One dot is enough, because a constant before it has already swallowed the other. After a
    // variable both are still there, and the loop below takes them all.
    if (CH != '.') {
      COMPILER_ERR(" Должно идти \"..\""_866);
      return;
    }
    while (CH == '.') GETCH();
    GETNONBLANK();
    SIMPLE_EXPRESSION();
    if (failed()) return;
    // The stack now holds the value, the lower bound and the upper bound, in that order; both
    // bounds belong to the range.
    DO_OP(cmd::IN_RANGE);
  }
}

bool expr_ok() {
  EXPRESSION();
  return !failed();
}

bool comma_ok() {
  if (CH != ',') {
    COMPILER_ERR("Должна идти \",\""_866);
    return false;
  }
  NEXTCH();
  return true;
}

std::string_view array_letter_expected() { return " Должна идти латинская буква (имя массива) или %"_866; }

// ---------------------------------------------------------------------------------------------
// Account references

account::ACNTTYPE* find_account(std::string_view code) { return account::ACNTP(code); }

// A top-level account has ACCOUNTS itself as its parent.
bool is_subaccount(const account::ACNTTYPE* a) { return a->PARENT != account::ACCOUNTS; }

std::int32_t subaccount_count(const account::ACNTTYPE* a) { return a->SUBNUM; }

bool EXISTACNTNONSTRICKLY(std::string_view code) {
  if (code == "#" || code == "$D" || code == "$K" || code == "$P") return true;
  // Only the form is checked: "*A" and "*A1" pass, "*1" and "*ABC" do not. Whether the variable
  // holds an account is not known yet.
  if (code.size() >= 2 && code[0] == '*') {
    if (!ISLETTER(code[1])) return false;
    return code.size() == 2 || (code.size() == 3 && (ISLETTER(code[2]) || ISDIGIT(code[2])));
  }
  // The account after '@' must exist and have subaccounts.
  if (code.size() >= 2 && code[0] == '@') {
    account::ACNTTYPE* a = find_account(code.substr(1));
    return a != nullptr && subaccount_count(a) > 0;
  }
  return find_account(code) != nullptr;
}

void GETACC(STR10& code, bool must_exist) {
  const std::int16_t start = COMP_POS;
  std::string written;
  while (CH != ' ' && CH != END_OF_LINE && CH != ',' && CH != ']') {
    written += CH;
    GETCH();
  }
  GETNONBLANK();
  code = written;
  if (must_exist && !EXISTACNTNONSTRICKLY(code)) {
    COMPILER_ERR(std::string(" Счет "_866) + written + std::string(" отсутствует"_866));
    // The scanner is already past the code, so the error is moved back to where the code begins.
    COMP_ERR_POS = start;
    return;
  }
  // The record is null when the lookup finds nothing, for instance an unknown code with must_exist
  // false.
  PUSH_ACNT(code, find_account(code));
}

}  // namespace tov::compunit
