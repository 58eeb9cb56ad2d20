/*
 * Checks numbers spelled out in Russian and Ukrainian words and the letter-folding string
 * comparison, mostly through tables of inputs and expected results. The language chosen with
 * SETRUSUKR is shared state that persists between calls, so each number test sets it first and
 * does not rely on test order. Results are compared as CP866 bytes and turned into UTF-8 only for
 * failure messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/cp866.h"
#include "print/rupunit.h"

namespace tov {
namespace {

using namespace rupunit;

// Copies a CP866 literal into an owning string, so that it can sit in the case tables and be
// joined with +.
std::string t(std::string_view s) { return std::string(s); }
// A Latin capital followed by CP866 text (the capital STRNUM makes of a look-alike letter).
std::string latin(char capital, std::string_view rest) {
  std::string r(1, capital);
  r.append(rest);
  return r;
}

TEST(NumbersInWords, RussianIntegers) {
  SETRUSUKR(1);
  struct Case {
    // A sex of 1 asks for feminine forms, so 21 ends in "одна" instead of "один". Thousands are
    // feminine in either case. Many expected words contain a Latin p where Cyrillic р is usual,
    // and since bytes are compared, retyping them on a Russian keyboard breaks the match.
    std::int32_t n, sex;
    std::string words;
  } cases[] = {
      {0, 0, ""},
      {7, 0, t("семь "_866)},
      {21, 0, t("двадцать один "_866)},
      {21, 1, t("двадцать одна "_866)},
      {42, 1, t("соpок две "_866)},
      {115, 0, t("сто пятнадцать "_866)},
      {1234, 0, t("одна тысяча двести тpидцать четыpе "_866)},
      {2001, 0, t("две тысячи один "_866)},
      {5000, 0, t("пять тысяч "_866)},
      {11000, 0, t("одиннадцать тысяч "_866)},
      {14000, 0, t("четыpнадцать тысяч "_866)},
      {22000, 0, t("двадцать две тысячи "_866)},
      {111000, 0, t("сто одиннадцать тысяч "_866)},
      {999999, 0, t("девятьсот девяносто девять тысяч девятьсот девяносто девять "_866)},
      {1000001, 0, t("один миллион один "_866)},
      {22000000, 0, t("двадцать два миллиона "_866)},
      {5000000, 0, t("пять миллионов "_866)},
      {12003000, 0, t("двенадцать миллионов тpи тысячи "_866)},
      {1000000000, 0, t("Один миллиаpд "_866)},
      {1500000002, 1, t("Один миллиаpд пятьсот миллионов две "_866)},
      {1999999999, 0, t("Один миллиаpд девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять "_866)},
      {2000000000, 0, "****** N > 1,999,999,999 ******"},
      {-15, 0, t("Минус пятнадцать "_866)},
      // The smallest 32-bit integer has no 32-bit negation; it reaches the overflow text.
      {std::numeric_limits<std::int32_t>::min(), 0, t("Минус "_866) + "****** N > 1,999,999,999 ******"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(STRNUMS(c.n, c.sex), c.words) << cp866::to_utf8(STRNUMS(c.n, c.sex));
  }
}

TEST(NumbersInWords, UkrainianIntegersAreFeminine) {
  SETRUSUKR(2);
  EXPECT_TRUE(UKRAINIANVERSION);
  struct Case {
    std::int32_t n;
    std::string words;
  } cases[] = {
      {1, t("одна "_866)},
      {2, t("двi "_866)},
      {21, t("двадцять одна "_866)},
      {1000, t("одна тисяча "_866)},
      {4000, t("чотиpи тисячi "_866)},
      {12000, t("дванадцять тисяч "_866)},
      {2000001, t("два мiльйона одна "_866)},
      {5000000, t("п'ять мiльйонiв "_866)},
      {-1, t("Мiнус одна "_866)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(STRNUM(c.n, false), c.words) << cp866::to_utf8(STRNUM(c.n, false));
  }
  // STRNUMS takes the gender from its argument even in Ukrainian; the feminine default above
  // belongs to STRNUM.
  EXPECT_EQ(STRNUMS(1, 0), t("один "_866));
  EXPECT_EQ(STRNUMDOUBLE(4e9, false), t("Чотиpи мiльяpда  "_866));
  EXPECT_EQ(STRNUMDOUBLE(21e9, false), t("*** > 21 мiльяpда ***"_866));
  // Any other language keeps the words.
  SETRUSUKR(3);
  EXPECT_TRUE(UKRAINIANVERSION);
  EXPECT_EQ(STRNUM(2, false), t("двi "_866));
  EXPECT_EQ(ITS_29100, " ");
}

TEST(NumbersInWords, StrnumBlankForZeroAndCapitals) {
  SETRUSUKR(1);
  EXPECT_FALSE(UKRAINIANVERSION);
  // Zero gives a single blank here, whereas STRNUMS returns an empty string for it.
  EXPECT_EQ(STRNUM(0, true), " ");
  EXPECT_EQ(STRNUM(2, true), t("Два "_866));
  // A capital that looks like a Latin letter folds to the Latin one.
  EXPECT_EQ(STRNUM(7, true), latin('C', "емь "_866));
  EXPECT_EQ(STRNUM(1, false), t("один "_866));
}

TEST(NumbersInWords, AmountsDropKopecksAndGoToMilliards) {
  SETRUSUKR(1);
  struct Case {
    // The fraction is cut and not rounded: 1234.99 reads as 1234, and 0.75 becomes zero and so a
    // blank. From two milliards on, a round amount ends in two blanks, the second matching what
    // STRNUM returns for zero. 12e9 is still spelled out, while 21e9 and NaN give the overflow
    // text.
    double x;
    bool capital;
    std::string words;
  } cases[] = {
      {1234.99, true, latin('O', "дна тысяча двести тpидцать четыpе "_866)},
      {0.75, false, " "},
      {-12.7, false, t("Минус двенадцать "_866)},
      {1000000000.0, false, t("Один миллиаpд "_866)},
      {1000000005.5, false, t("Один миллиаpд пять "_866)},
      {2000000000.0, false, t("Два миллиаpда  "_866)},
      {3000000021.0, false, t("Тpи миллиаpда двадцать один "_866)},
      {4999999999.0, false, t("Четыpе миллиаpда девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять "_866)},
      {7000000003.0, false, t("семь миллиаpдов тpи "_866)},
      {12e9, true, t("Двенадцать миллиаpдов  "_866)},
      {21e9, false, t("*** > 21 миллиаpда ***"_866)},
      // Below the 32-bit range: the minus word and the words of the magnitude.
      {-3e9, false, t("Минус Тpи миллиаpда  "_866)},
      {-5e12, false, t("Минус *** > 21 миллиаpда ***"_866)},
      {std::nan(""), false, t("*** > 21 миллиаpда ***"_866)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(STRNUMDOUBLE(c.x, c.capital), c.words) << cp866::to_utf8(STRNUMDOUBLE(c.x, c.capital));
  }
}

TEST(FoldedComparison, CasesLookAlikesBackslashesAndBlanks) {
  struct Case {
    // Empty or all-blank strings equal nothing, not even each other. Backslashes are skipped
    // wherever they stand, trailing blanks do not count, and look-alike letters match across
    // alphabets, so Cyrillic "КОТ" equals Latin "kot".
    std::string a, b;
    bool equal;
  } cases[] = {
      {"", "", false},
      {"   ", "   ", false},
      {t("\\Да"_866), t("да  "_866), true},
      {t("КОТ"_866), "kot", true},
      {t("ёж"_866), t("Ёж"_866), true},
      {"abc", "abcd", false},
      {"abcd", "abc", false},
      {t("д\\а"_866), t("ДА"_866), true},
      {t("Печать"_866), t("печать"_866), true},
      {t("Печать"_866), t("печать!"_866), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(cp866::to_utf8(c.a) + " | " + cp866::to_utf8(c.b));
    EXPECT_EQ(EQSTRRUP(c.a, c.b), c.equal);
  }
}

TEST(FoldedComparison, TableFoldsEveryLetterToItsCapital) {
  for (int c = 'a'; c <= 'z'; ++c) EXPECT_EQ(RUPTAB[c], c - 'a' + 'A');
  // Lowercase Cyrillic lies in two separate runs in CP866, so the distance to the capital differs:
  // 0x20 for б (0xA1 to 0x81) but 0x50 for я (0xEF to 0x9F).
  EXPECT_EQ(RUPTAB[0xA1], 0x81);  // б -> Б
  EXPECT_EQ(RUPTAB[0xEF], 0x9F);  // я -> Я
  EXPECT_EQ(RUPTAB[0xF3], 0xF2);  // ґ -> Ґ
  // Both cases of a look-alike fold to the Latin capital, not the Cyrillic one, which is what lets
  // words typed in either alphabet compare equal.
  EXPECT_EQ(RUPTAB[0x91], 'C');   // С -> C
  EXPECT_EQ(RUPTAB[0xE1], 'C');   // с -> C
  EXPECT_EQ(RUPTAB[0xE0], 'P');   // р -> P
  EXPECT_EQ(RUPTAB['1'], '1');
  // Characters that are not letters, such as digits and this box-drawing line, map to themselves.
  EXPECT_EQ(RUPTAB[0xB3], 0xB3);
}

}  // namespace
}  // namespace tov
