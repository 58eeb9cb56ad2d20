// Numbers and amounts in Russian or Ukrainian words, and the folded text comparison used for
// keywords, hot letters and filters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/shortstring.h"

namespace tov::rupunit {

using WORD30 = ShortString<30>;

// The word table, filled by SETRUSUKR: 29001..29019 the numbers 1..19, 29020..29028 the tens,
// 29029..29037 the hundreds, then the minus word, the feminine one and two, the forms of
// thousand, million and milliard, and the overflow text. ITS_29100 is one blank.
extern WORD30 ITS_29001, ITS_29002, ITS_29003, ITS_29004, ITS_29005, ITS_29006, ITS_29007,
    ITS_29008, ITS_29009, ITS_29010, ITS_29011, ITS_29012, ITS_29013, ITS_29014, ITS_29015,
    ITS_29016, ITS_29017, ITS_29018, ITS_29019, ITS_29020, ITS_29021, ITS_29022, ITS_29023,
    ITS_29024, ITS_29025, ITS_29026, ITS_29027, ITS_29028, ITS_29029, ITS_29030, ITS_29031,
    ITS_29032, ITS_29033, ITS_29034, ITS_29035, ITS_29036, ITS_29037, ITS_29038, ITS_29039,
    ITS_29040, ITS_29041, ITS_29042, ITS_29043, ITS_29044, ITS_29045, ITS_29046, ITS_29047,
    ITS_29048, ITS_29049, ITS_29050, ITS_29051, ITS_29052, ITS_29053, ITS_29054, ITS_29055,
    ITS_29100;

extern std::array<ShortString<20>, 20> D0;  // [1..19] the words for 1..19; [0] empty
extern std::array<ShortString<20>, 10> D1;  // [1..9] the tens 10..90
extern std::array<ShortString<20>, 10> D2;  // [1..9] the hundreds 100..900
extern bool UKRAINIANVERSION;

// Folding of hot letters and keywords: Latin a..z to A..Z, Cyrillic letters of both cases to
// the capital, and the capitals that look like Latin letters to those Latin capitals.
extern const std::array<unsigned char, 256> RUPTAB;

inline unsigned char fold(char c) { return RUPTAB[static_cast<unsigned char>(c)]; }

// 1: Russian words, 2: Ukrainian; any other value keeps the words. D0..D2 are rebuilt always.
void SETRUSUKR(std::int32_t language);
// The words for n, every word followed by a blank; SEX 1 is feminine, 0 masculine.
std::string STRNUMS(std::int32_t n, std::int32_t SEX);
// The words for n in the gender of the currency; one blank for 0; capital first letter on request.
std::string STRNUM(std::int32_t n, bool capital);
// The words for the whole part of an amount up to 21 milliard.
std::string STRNUMDOUBLE(double x, bool capital);
// Equal after folding, ignoring trailing blanks and backslashes; false when either is blank.
bool EQSTRRUP(std::string_view a, std::string_view b);

}  // namespace tov::rupunit
