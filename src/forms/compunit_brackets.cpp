// The bracket construct: [CODE arguments] calls a built-in function, [X i] and [X i, v, ...]
// read and write array elements.
#include <string>

#include "base/cp866.h"
#include "forms/compunit.h"

namespace tov::compunit {

namespace {

// How a function takes its arguments. "acc" is an account reference, "e" an expression.
enum class Args {
  NONE,        // [CO]
  E1,          // [CE e]
  E2,          // [DT e1, e2]
  E3,          // [IS e1, e2, e3]
  ACC,         // [AK acc]
  ACC_E,       // [SA acc, e]
  ACC_OPT1,    // [EK acc] or [EK acc, e]
  ACC_OPT2,    // [OK acc] or [OK acc, e1, e2]
  ACC_UPTO2,   // [BP acc], [BP acc, e1], [BP acc, e1, e2]
  ACC2,        // [MP acc1, acc2]
  ACC2_OPT2,   // [OP acc1, acc2] or [OP acc1, acc2, e1, e2]
  FREE_ACC,    // [EX acc], the account need not exist
  WORDS,       // [WN e] or [WN e, acc], the account not checked
  MENU,        // [IM e0, e1, ..., en], then n
  DATE,        // [DA] (then 0) or [DA e1, e2, e3] (then 3)
  SET,         // [SET acc, e1, e2]: acc, e1, INTERNAL, e2, function
  GET,         // [GET acc, e1 [, e2 [, e3]]]: acc, e1, INTERNAL, the rest, function
  SED,         // [SED e1, e2]: e1, INTERNAL, e2, function
  GED,         // [GED e]: e, INTERNAL, function
  DET,         // [DET X, e]: the array letter as a text, e
};

struct FUNCTION {
  const char* name;  // as written; two letters, or a long name
  char c1, c2;       // the code the command carries
  int number;
  Args args;
};

// Functions written with their two-letter code.
constexpr FUNCTION SHORT_FUNCTIONS[] = {
    {"EK", 'E', 'K', 1, Args::ACC_OPT1},  {"ED", 'E', 'D', 2, Args::ACC_OPT1},
    {"EA", 'E', 'A', 3, Args::ACC_OPT1},  {"BK", 'B', 'K', 4, Args::ACC_OPT1},
    {"BD", 'B', 'D', 5, Args::ACC_OPT1},  {"BA", 'B', 'A', 6, Args::ACC_OPT1},
    {"NP", 'N', 'P', 23, Args::ACC_OPT1}, {"OK", 'O', 'K', 7, Args::ACC_OPT2},
    {"OD", 'O', 'D', 8, Args::ACC_OPT2},  {"OP", 'O', 'P', 9, Args::ACC2_OPT2},
    {"MP", 'M', 'P', 10, Args::ACC2},     {"AP", 'A', 'P', 11, Args::ACC2},
    {"AK", 'A', 'K', 12, Args::ACC},      {"AD", 'A', 'D', 13, Args::ACC},
    {"MK", 'M', 'K', 14, Args::ACC},      {"MD", 'M', 'D', 15, Args::ACC},
    {"NA", 'N', 'A', 16, Args::ACC},      {"N1", 'N', '1', 17, Args::ACC},
    {"N2", 'N', '2', 18, Args::ACC},      {"AA", 'A', 'A', 19, Args::ACC},
    {"AS", 'A', 'S', 20, Args::ACC},      {"PA", 'P', 'A', 31, Args::ACC},
    {"IA", 'I', 'A', 33, Args::ACC},      {"BP", 'B', 'P', 21, Args::ACC_UPTO2},
    {"EP", 'E', 'P', 22, Args::ACC_UPTO2}, {"WN", 'W', 'N', 24, Args::WORDS},
    {"CE", 'C', 'E', 25, Args::E1},       {"RO", 'R', 'O', 26, Args::E1},
    {"TR", 'T', 'R', 27, Args::E1},       {"CH", 'C', 'H', 32, Args::E1},
    {"IY", 'I', 'Y', 34, Args::E1},       {"VL", 'V', 'L', 46, Args::E1},
    {"CT", 'C', 'T', 82, Args::E1},       {"JF", 'J', 'F', 96, Args::E1},
    {"TF", 'T', 'F', 97, Args::E1},       {"UF", 'U', 'F', 98, Args::E1},
    {"FE", 'F', 'E', 101, Args::E1},      {"DT", 'D', 'T', 28, Args::E2},
    {"HZ", 'H', 'Z', 45, Args::E2},       {"PS", 'P', 'S', 50, Args::E2},
    {"TA", 'T', 'A', 69, Args::E2},       {"SF", 'S', 'F', 94, Args::E2},
    {"PW", 'P', 'W', 100, Args::E2},      {"HC", 'H', 'C', 103, Args::E2},
    {"CO", 'C', 'O', 29, Args::NONE},     {"RE", 'R', 'E', 30, Args::NONE},
    {"TM", 'T', 'M', 40, Args::NONE},     {"F1", 'F', '1', 51, Args::NONE},
    {"F2", 'F', '2', 52, Args::NONE},     {"HA", 'H', 'A', 95, Args::NONE},
    {"IR", 'I', 'R', 36, Args::E3},       {"IS", 'I', 'S', 37, Args::E3},
    {"SN", 'S', 'N', 39, Args::E3},       {"CP", 'C', 'P', 41, Args::E3},
    {"IM", 'I', 'M', 35, Args::MENU},     {"SA", 'S', 'A', 38, Args::ACC_E},
    {"DA", 'D', 'A', 42, Args::DATE},     {"DW", 'D', 'W', 43, Args::DATE},
    {"EX", 'E', 'X', 47, Args::FREE_ACC},
};

// Functions written with a long name, emitted under an internal code.
constexpr FUNCTION LONG_FUNCTIONS[] = {
    {"SET", '6', '1', 61, Args::SET},       {"SED", '8', '7', 87, Args::SED},
    {"SELECTED", '8', '0', 80, Args::NONE}, {"PLUS", '6', '3', 63, Args::SET},
    {"GET", '6', '2', 62, Args::GET},       {"GED", '8', '8', 88, Args::GED},
    {"TYPE", '6', '4', 64, Args::E1},       {"DIR", '9', '3', 93, Args::E1},
    {"CRC", 'C', 'R', 102, Args::E1},       {"FSIN", 'S', 'I', 106, Args::E1},
    {"FCOS", 'C', 'S', 107, Args::E1},      {"ARCTAN", 'A', 'R', 108, Args::E1},
    {"SQRT", 'S', 'Q', 109, Args::E1},      {"ABS", 'A', 'B', 110, Args::E1},
    {"RAD", 'R', 'A', 111, Args::E1},       {"DGR", 'D', 'G', 112, Args::E1},
    {"WIN", 'W', 'I', 113, Args::E1},       {"DOS", 'D', 'O', 114, Args::E1},
    {"DET", 'D', 'E', 104, Args::DET},      {"UNICFILE", 'U', 'N', 105, Args::NONE},
    {"STRIP", '9', '1', 91, Args::E1},      {"STAMP", '9', '0', 90, Args::E1},
    {"USER", '7', '9', 79, Args::NONE},     {"VER", '9', '2', 92, Args::NONE},
    {"SUCCESS", '6', '5', 65, Args::NONE},  {"FACT_Y", '6', '6', 66, Args::NONE},
    {"FACT_M", '6', '7', 67, Args::NONE},   {"FACT_D", '6', '8', 68, Args::NONE},
    {"FACT_F", '9', '9', 99, Args::E1},     {"FOUND", '8', '1', 81, Args::NONE},
    {"INTSN", '8', '3', 83, Args::E1},      {"LENGTH", '8', '4', 84, Args::E1},
    {"ANTIDA", '8', '5', 85, Args::E1},
};

bool expect(char c, std::string_view message) {
  if (CH != c) {
    COMPILER_ERR(message);
    return false;
  }
  NEXTCH();
  return true;
}
bool closing() { return expect(']', "Должна идти \"]\""_866); }

// An account argument. Which must name an existing account is decided by the function: every
// function that reads an account's balances, turnovers, names, parameters or subaccounts checks
// it; EX asks whether the account exists, WN takes a word as written, and the extra parameters
// of SET, PLUS and GET belong to any code as well as to the pseudo-account %.
bool acc(bool must_exist = true) {
  STR10 code;
  GETACC(code, must_exist);
  return !failed();
}

void internal() { PUSH_FUN('8', '6', 86); }

// The argument lists; each ends on the closing bracket, which the caller steps over.
bool arguments(const FUNCTION& f) {
  switch (f.args) {
    case Args::NONE:
      return true;
    case Args::E1:
      return expr_ok();
    case Args::E2:
      return expr_ok() && comma_ok() && expr_ok();
    case Args::E3:
      return expr_ok() && comma_ok() && expr_ok() && comma_ok() && expr_ok();
    case Args::ACC:
      return acc();
    case Args::ACC_E:
      return acc() && comma_ok() && expr_ok();
    case Args::ACC_OPT1:
      return acc() && (CH != ',' || (comma_ok() && expr_ok()));
    case Args::ACC_OPT2:
      return acc() && (CH != ',' || (comma_ok() && expr_ok() && comma_ok() && expr_ok()));
    case Args::ACC_UPTO2:
      return acc() && (CH != ',' || (comma_ok() && expr_ok() && (CH != ',' || (comma_ok() && expr_ok()))));
    case Args::ACC2:
      return acc() && comma_ok() && acc();
    case Args::ACC2_OPT2:
      return acc() && comma_ok() && acc() && (CH != ',' || (comma_ok() && expr_ok() && comma_ok() && expr_ok()));
    case Args::FREE_ACC:
      return acc(false);
    case Args::WORDS:
      if (!expr_ok()) return false;
      if (CH != ',') {
        PUSH_ACNT("", nullptr);
        return true;
      }
      return comma_ok() && acc(false);
    case Args::MENU: {
      if (!expr_ok() || !comma_ok() || !expr_ok()) return false;
      int items = 1;
      while (CH != ']') {
        if (CH != ',') {
          COMPILER_ERR("Должна идти \",\" или \"]\""_866);
          return false;
        }
        if (!comma_ok() || !expr_ok()) return false;
        ++items;
      }
      PUSH_REAL(items);
      return true;
    }
    case Args::DATE:
      if (CH == ']') {
        PUSH_REAL(0);
        return true;
      }
      if (!(expr_ok() && comma_ok() && expr_ok() && comma_ok() && expr_ok())) return false;
      PUSH_REAL(3);
      return true;
    case Args::SET:
      if (!(acc(false) && comma_ok() && expr_ok())) return false;
      internal();
      return comma_ok() && expr_ok();
    case Args::GET:
      if (!(acc(false) && comma_ok() && expr_ok())) return false;
      internal();
      return CH != ',' || (comma_ok() && expr_ok() && (CH != ',' || (comma_ok() && expr_ok())));
    case Args::SED:
      if (!expr_ok()) return false;
      internal();
      return comma_ok() && expr_ok();
    case Args::GED:
      if (!expr_ok()) return false;
      internal();
      return true;
    case Args::DET:
      if (!ISLETTER(CH)) {
        COMPILER_ERR(array_letter_expected());
        return false;
      }
      PUSH_LITERAL(std::string(1, upcase_latin(CH)));
      NEXTCH();
      return comma_ok() && expr_ok();
  }
  return false;
}

bool starts_long_name(std::string_view prefix) {
  for (const FUNCTION& f : LONG_FUNCTIONS)
    if (std::string_view(f.name).starts_with(prefix)) return true;
  return false;
}

const FUNCTION* short_function(char c1, char c2) {
  for (const FUNCTION& f : SHORT_FUNCTIONS)
    if (f.name[0] == c1 && f.name[1] == c2) return &f;
  return nullptr;
}

// Follows a long name letter by letter from its second letter (the current character), up to
// the name's last letter; nullptr after the error when the letters spell none. Nothing checks
// that the name ends there.
const FUNCTION* long_function(std::string prefix) {
  for (;;) {
    for (const FUNCTION& f : LONG_FUNCTIONS)
      if (prefix == f.name) return &f;
    GETCH();
    prefix += upcase_latin(CH);
    if (!starts_long_name(prefix)) {
      COMPILER_ERR(" Неизвестная функция"_866);
      return nullptr;
    }
  }
}

bool arrays_forbidden() {
  return NOT_FOR_COLOR && (PROLOG_FLAG || (EVERY_DEBET_PROG != nullptr && EPILOG_PROG == nullptr));
}

// [X i] reads element i of array X; [X i, a, b, ...] stores a at i, b at i + 1, ...
void array_element() {
  char name = upcase_latin(CH);
  if (arrays_forbidden()) {
    COMPILER_ERR(" Огpаничeние: в pазделах PROLOG и EVERY DEBET нельзя использовать массивы"_866);
    return;
  }
  NEXTCH();
  if (!expr_ok()) return;
  if (CH == ']') {
    ALLOC_GETARR(name);
    NEXTCH();
    return;
  }
  while (CH == ',') {
    NEXTCH();
    if (!expr_ok()) return;
    ALLOC_PUTARR(name);
  }
  closing();
}

}  // namespace

void GETACCOUNT() {
  NEXTCH();  // over '['
  const char c1 = upcase_latin(CH);
  const char c2 = upcase_latin(CHN);
  const char code[3] = {c1, c2, 0};
  const FUNCTION* f = short_function(c1, c2);
  if (f) {
    GETCH();
    NEXTCH();
  } else if (CHN != 0 && starts_long_name(code)) {
    GETCH();
    f = long_function(code);
    if (!f) return;
    NEXTCH();
  } else if (ISLETTER(CH) && CHN == ' ') {
    array_element();
    return;
  } else {
    COMPILER_ERR(" Неизвестная функция"_866);
    return;
  }
  if (!arguments(*f)) return;
  if (CH != ']') {
    COMPILER_ERR("Должна идти \"]\""_866);
    return;
  }
  PUSH_FUN(f->c1, f->c2, f->number);
  if (failed()) return;
  NEXTCH();
}

}  // namespace tov::compunit
