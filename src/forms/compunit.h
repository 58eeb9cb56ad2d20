// The forms language: values, the variable table and its two contexts.
#pragma once

#include <array>
#include <cstdint>

#include "base/shortstring.h"

namespace tov::compunit {

// A text value carries this number; any number strictly between 3.14e27 and 3.15e27 marks a
// value as text.
constexpr double TEXT_MARKER = 3.14159265358e27;
bool ISSUPERVALUE(double x);

// One variable of a form: a number or a text, and whether it has a value (265 bytes).
struct VARTYPE {
  double NUMBER = 0;
  ShortString<255> TEXT;
  bool ASSIGNED = false;
};
constexpr int TOTALVARSIZE() { return 8 + 256 + 1; }

// Variables are named by two characters: 'A'..'Z', then '0'..'Z'; a one-letter variable uses
// '?' as its second character.
constexpr int VAR_FIRSTS = 26;
constexpr int VAR_SECONDS = 43;
using VARTABLE = std::array<std::array<VARTYPE, VAR_SECONDS>, VAR_FIRSTS>;

extern VARTABLE V;     // the working table
extern VARTABLE VAR1;  // saved context 1
extern VARTABLE VAR2;  // saved context 2
extern VARTYPE DOLLAR; // the $ variable
extern std::int16_t TRUEDAY_;

// True when c1 c2 names a variable of the table ('?' as c2 for one letter).
bool VALIDVARNAME(char c1, char c2);
// The variable c1 c2 of the working table; the name must be valid.
VARTYPE& VARREF(char c1, char c2);
void SETVARNUMBER(char c1, char c2, double value);
void SETVARTEXT(char c1, char c2, std::string_view text);

// Clears the working table and $, then sets the predefined variables MF, ML, DF, DL, DC, MC,
// YC, DR, MR, YR, WR.
void INIT_VAR();
void SAVE_VAR();      // keeps V and $ aside and clears them
void RESTORE_VAR();   // puts them back
void SELECTVAR1();    // V into VAR2, VAR1 into V
void SELECTVAR2();    // V into VAR1, VAR2 into V
// The variable part of the forms language's start: both contexts initialised, VAR1 loaded.
void INIT_COMP_VARS();

}  // namespace tov::compunit
