// The facts store. So far the fact prototypes: the kinds of fact that proto.rpt describes, which
// the compiler parses FACT statements and search patterns against.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/shortstring.h"

namespace tov::facts {

constexpr int MAXPROTOTYPES = 60;
constexpr int MAXPIECES = 32;

// A prototype: its whole line, and the texts before each "%" of it, trimmed of blanks. Piece 1
// is the prototype's name.
struct PROTOTYPE {
  ShortString<255> LINE;
  std::array<ShortString<59>, MAXPIECES> PIECES;  // index 0 is piece 1
};

struct PROTOTYPESTABLETYPE {
  std::int16_t COUNT = 0;
  std::array<PROTOTYPE, MAXPROTOTYPES> P;  // index 0 is prototype 1
};

extern PROTOTYPESTABLETYPE PROTOTYPESTABLE;
// The prototypes must be (re)read before their next use.
extern bool LOADPROTO_TRIGGER;
// The last complaint about proto.rpt, empty when it was read without one; shown in the message
// box when the screen is open.
extern ShortString<255> proto_message;

// Reads proto.rpt of the work directory when LOADPROTO_TRIGGER is set. Prototype 1 is built in
// ("ta"); a damaged file leaves no prototype at all until it is corrected and read again.
void LOADPROTOTYPES();
// Name and full line of prototype i (1-based); "???" outside 1..COUNT.
ShortString<59> PROTOSTRING(int i);
ShortString<255> PROTOFULLSTRING(int i);
// Piece k (1-based) of prototype i; empty beyond the pieces it has.
std::string_view proto_piece(int i, int k);

}  // namespace tov::facts
