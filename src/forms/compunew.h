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

struct IfEntry {
  std::int16_t COUNTER = 0;  // IFs opened at this depth
  std::int16_t BRANCH = 0;   // current branch; -1 after ELSE
  std::int16_t FORDEPTH = 0;
  std::int16_t WHILEDEPTH = 0;
};
struct ForEntry {
  std::int16_t COUNTER = 0;
  char C1 = ' ', C2 = ' ';   // the loop variable
  std::uint8_t DIRECTION = 1;  // 1 TO, 2 DOWNTO
  std::int16_t IFDEPTH = 0;
  std::int16_t WHILEDEPTH = 0;
};
struct WhileEntry {
  std::int16_t COUNTER = 0;
  std::int16_t IFDEPTH = 0;
  std::int16_t FORDEPTH = 0;
};

extern std::int16_t IF_STACK;     // depth of open IFs
extern std::int16_t FOR_STACK;
extern std::int16_t WHILE_STACK;
extern std::array<IfEntry, MAXNEST + 1> if_entries;     // entries 1..30
extern std::array<ForEntry, MAXNEST + 1> for_entries;
extern std::array<WhileEntry, MAXNEST + 1> while_entries;
// The variable of the last assignment, which FOR loops over.
extern char last_set_c1, last_set_c2;
// Where the statement that follows a condition begins (0: none); set by IF, ELSEIF, ELSE,
// WHILE and FOR so that a statement may follow them on the same line.
extern std::int16_t split_pos;

void INIT_IF_FOR_WHILE_STACKS();
// The letters of k in base 26 with digits 'A'..'Z': 0 is "A", 26 is "BA".
std::string SPECF(int k);
// A form file name: at most 25 characters, Latin letters lower-cased, trailing blanks dropped,
// ".rpt" appended unless present.
std::string RPTEXT(std::string_view name);

// Statements; each starts with COMP_POS on the first character of its keyword.
void compile_assignment();
void compile_if();
void compile_else();   // ELSE and ELSEIF
void compile_endif();
void compile_while();
void compile_endwhile();
void compile_for();
void compile_endfor();
void compile_fact();
void compile_search(unsigned char code, int keyword_length);
void compile_rewind();
void compile_sort();
void compile_lsolve();
void compile_invertm();
void compile_array();
void compile_posting();
void compile_account_loop();
// The open IF, FOR or WHILE left at the end of a file, reported.
void check_open_blocks();

}  // namespace tov::compunew
