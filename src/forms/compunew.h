// The forms language compiler's statements with nesting and the fact, array and posting
// statements; the nesting stacks of IF, FOR and WHILE.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/shortstring.h"

namespace tov::compunew {

constexpr int MAXNEST = 30;  // open IFs, FORs and WHILEs each

struct IFENTRY {
  std::int16_t COUNTER = 0;  // IFs opened at this depth
  std::int16_t BRANCH = 0;   // current branch; -1 after ELSE
  std::int16_t FORDEPTH = 0;
  std::int16_t WHILEDEPTH = 0;
};
struct FORENTRY {
  std::int16_t COUNTER = 0;
  char C1 = ' ', C2 = ' ';   // the loop variable
  std::uint8_t DIRECTION = 1;  // 1 TO, 2 DOWNTO
  std::int16_t IFDEPTH = 0;
  std::int16_t WHILEDEPTH = 0;
};
struct WHILEENTRY {
  std::int16_t COUNTER = 0;
  std::int16_t IFDEPTH = 0;
  std::int16_t FORDEPTH = 0;
};

extern std::int16_t IF_STACK;     // depth of open IFs
extern std::int16_t FOR_STACK;
extern std::int16_t WHILE_STACK;
extern std::array<IFENTRY, MAXNEST + 1> IFS;     // entries 1..30
extern std::array<FORENTRY, MAXNEST + 1> FORS;
extern std::array<WHILEENTRY, MAXNEST + 1> WHILES;
// The variable of the last assignment, which FOR loops over.
extern char LAST_SET_C1, LAST_SET_C2;
// Where the statement that follows a condition begins (0: none); set by IF, ELSEIF, ELSE,
// WHILE and FOR so that a statement may follow them on the same line.
extern std::int16_t SPLIT_POS;

void INIT_IF_FOR_WHILE_STACKS();
// The letters of k in base 26 with digits 'A'..'Z': 0 is "A", 26 is "BA".
std::string SPECF(int k);
// A form file name: at most 25 characters, Latin letters lower-cased, trailing blanks dropped,
// ".rpt" appended unless present.
std::string RPTEXT(std::string_view name);

// Statements; each starts with COMP_POS on the first character of its keyword.
void COMPILE_ASSIGNMENT();
void COMPILE_IF();
void COMPILE_ELSE();   // ELSE and ELSEIF
void COMPILE_ENDIF();
void COMPILE_WHILE();
void COMPILE_ENDWHILE();
void COMPILE_FOR();
void COMPILE_ENDFOR();
void COMPILE_FACT();
void COMPILE_SEARCH(unsigned char code, int keyword_length);
void COMPILE_REWIND();
void COMPILE_SORT();
void COMPILE_LSOLVE();
void COMPILE_INVERTM();
void COMPILE_ARRAY();
void COMPILE_POSTING();
void COMPILE_ACCOUNT_LOOP();
// The open IF, FOR or WHILE left at the end of a file, reported.
void CHECK_OPEN_BLOCKS();

}  // namespace tov::compunew
