/*
 * Writes integers and amounts in Russian or Ukrainian words and compares texts through a folding
 * table. SETRUSUKR must run before the number functions: it fills the ITS_ entries and copies the
 * numerals from them to D0, D1 and D2. STRNUMDOUBLE splits off the milliards and hands the rest to
 * STRNUM, which goes through STRNUMS to the recursive words. The comparison needs the folding
 * table alone and does not depend on the language chosen.
 */
#include "print/rupunit.h"

#include <cmath>
#include <limits>

#include "base/cp866.h"

namespace tov::rupunit {

WORD30 ITS_29001, ITS_29002, ITS_29003, ITS_29004, ITS_29005, ITS_29006, ITS_29007, ITS_29008,
    ITS_29009, ITS_29010, ITS_29011, ITS_29012, ITS_29013, ITS_29014, ITS_29015, ITS_29016,
    ITS_29017, ITS_29018, ITS_29019, ITS_29020, ITS_29021, ITS_29022, ITS_29023, ITS_29024,
    ITS_29025, ITS_29026, ITS_29027, ITS_29028, ITS_29029, ITS_29030, ITS_29031, ITS_29032,
    ITS_29033, ITS_29034, ITS_29035, ITS_29036, ITS_29037, ITS_29038, ITS_29039, ITS_29040,
    ITS_29041, ITS_29042, ITS_29043, ITS_29044, ITS_29045, ITS_29046, ITS_29047, ITS_29048,
    ITS_29049, ITS_29050, ITS_29051, ITS_29052, ITS_29053, ITS_29054, ITS_29055, ITS_29100;

std::array<ShortString<20>, 20> D0;
std::array<ShortString<20>, 10> D1;
std::array<ShortString<20>, 10> D2;
bool UKRAINIANVERSION = false;

namespace {

// Gives the separately named entries an index, so entry 29001 + i is ENTRIES[i]. The order must
// match the columns of WORDS, because SETRUSUKR copies by position.
WORD30* const ENTRIES[55] = {
    &ITS_29001, &ITS_29002, &ITS_29003, &ITS_29004, &ITS_29005, &ITS_29006, &ITS_29007,
    &ITS_29008, &ITS_29009, &ITS_29010, &ITS_29011, &ITS_29012, &ITS_29013, &ITS_29014,
    &ITS_29015, &ITS_29016, &ITS_29017, &ITS_29018, &ITS_29019, &ITS_29020, &ITS_29021,
    &ITS_29022, &ITS_29023, &ITS_29024, &ITS_29025, &ITS_29026, &ITS_29027, &ITS_29028,
    &ITS_29029, &ITS_29030, &ITS_29031, &ITS_29032, &ITS_29033, &ITS_29034, &ITS_29035,
    &ITS_29036, &ITS_29037, &ITS_29038, &ITS_29039, &ITS_29040, &ITS_29041, &ITS_29042,
    &ITS_29043, &ITS_29044, &ITS_29045, &ITS_29046, &ITS_29047, &ITS_29048, &ITS_29049,
    &ITS_29050, &ITS_29051, &ITS_29052, &ITS_29053, &ITS_29054, &ITS_29055};

// Entries 29001..29055, Russian and Ukrainian.
constexpr std::string_view WORDS[2][55] = {
    {
        "один"_866, "два"_866, "тpи"_866, "четыpе"_866,
        "пять"_866, "шесть"_866, "семь"_866, "восемь"_866,
        "девять"_866, "десять"_866, "одиннадцать"_866, "двенадцать"_866,
        "тpинадцать"_866, "четыpнадцать"_866, "пятнадцать"_866, "шестнадцать"_866,
        "семнадцать"_866, "восемнадцать"_866, "девятнадцать"_866, "десять"_866,
        "двадцать"_866, "тpидцать"_866, "соpок"_866, "пятьдесят"_866,
        "шестьдесят"_866, "семьдесят"_866, "восемьдесят"_866, "девяносто"_866,
        "сто"_866, "двести"_866, "тpиста"_866, "четыpеста"_866,
        "пятьсот"_866, "шестьсот"_866, "семьсот"_866, "восемьсот"_866,
        "девятьсот"_866, "Минус "_866, "одна "_866, "две "_866,
        "тысяч "_866, "тысяча "_866, "тысячи "_866, "тысяч "_866,
        "миллионов "_866, "миллион "_866, "миллиона "_866, "миллионов "_866,
        "Один миллиаpд "_866, "Один миллиаpд "_866, "Два миллиаpда "_866, "Тpи миллиаpда "_866,
        "Четыpе миллиаpда "_866, "миллиаpдов "_866, "*** > 21 миллиаpда ***"_866,
    },
    {
        "один"_866, "два"_866, "тpи"_866, "чотиpи"_866,
        "п'ять"_866, "шiсть"_866, "сiм"_866, "вiсiм"_866,
        "дев'ять"_866, "десять"_866, "одинадцять"_866, "дванадцять"_866,
        "тpинадцять"_866, "чотиpнадцять"_866, "п'ятнадцять"_866, "шiстнадцять"_866,
        "сiмнадцять"_866, "вiсiмнадцять"_866, "дев'ятнадцять"_866, "десять"_866,
        "двадцять"_866, "тpидцять"_866, "соpок"_866, "п'ятдесят"_866,
        "шiстдесят"_866, "сiмдесят"_866, "вiсiмдесят"_866, "дев'яносто"_866,
        "сто"_866, "двiстi"_866, "тpиста"_866, "чотиpиста"_866,
        "п'ятсот"_866, "шiстсот"_866, "сiмсот"_866, "вiсiмсот"_866,
        "дев'ятсот"_866, "Мiнус "_866, "одна "_866, "двi "_866,
        "тисяч "_866, "тисяча "_866, "тисячi "_866, "тисяч "_866,
        "мiльйонiв "_866, "мiльйон "_866, "мiльйона "_866, "мiльйонiв "_866,
        "Один мiльяpд "_866, "Один мiльяpд "_866, "Два мiльяpда "_866, "Тpи мiльяpда "_866,
        "Чотиpи мiльяpда "_866, "мiльяpдiв "_866, "*** > 21 мiльяpда ***"_866,
    },
};

// Builds the table in two stages: case folding first, then the look-alikes. Small Cyrillic 0xA0
// becomes 0x80 and then Latin A, the same value as for a, A and 0x80.
std::array<unsigned char, 256> make_ruptab() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 'a' + 'A');
  for (int c = 0xA0; c <= 0xAF; ++c) t[c] = static_cast<unsigned char>(c - 0x20);  // а..п
  for (int c = 0xE0; c <= 0xEF; ++c) t[c] = static_cast<unsigned char>(c - 0x50);  // р..я
  // In this stretch of code page 866 the capital has the even code and its small letter the next
  // odd one.
  for (int c = 0xF0; c <= 0xF9; c += 2) t[c + 1] = static_cast<unsigned char>(c);  // ё ґ є ў ї
  // The capitals that look like Latin letters: А В Е К М Н О Р С Т Х.
  const std::pair<unsigned char, char> look_alikes[] = {
      {0x80, 'A'}, {0x82, 'B'}, {0x85, 'E'}, {0x8A, 'K'}, {0x8C, 'M'}, {0x8D, 'H'},
      {0x8E, 'O'}, {0x90, 'P'}, {0x91, 'C'}, {0x92, 'T'}, {0x95, 'X'}};
  // The test is on the folded value t[c], not on c, so small letters are caught too; this pass has
  // to come last.
  for (int c = 0; c < 256; ++c)
    for (auto [cyr, lat] : look_alikes)
      if (t[c] == cyr) t[c] = static_cast<unsigned char>(lat);
  return t;
}

// Valid for 29001..29055; ITS_29100 lies outside the table. The view looks into the live entry, so
// copy it if it must outlast a change of language.
std::string_view word(int entry) { return ENTRIES[entry - 29001]->view(); }

std::string words(std::int64_t n, std::int32_t sex);

// The group word of thousands or millions for the count q: `many` for 5..20, the entry after
// it for one, two entries after it for 2..4, and the last one for 11..14.
std::string_view group_word(std::int64_t q, int many) {
  int e = many;
  if (q % 10 == 1) e = many + 1;
  if (q % 10 >= 2 && q % 10 <= 4) e = many + 2;
  // This test comes last to override the two before it: 12 and 112 end in 2 but take the word for
  // many, while 22 keeps the form for 2..4.
  if (q % 100 >= 11 && q % 100 <= 14) e = many + 3;
  return word(e);
}

// Peels off the highest group and recurses on the rest. For 2341 masculine, q is 2 and gives the
// feminine two with the thousand form for 2..4, then 341 gives three hundred, forty and masculine
// one.
std::string words(std::int64_t n, std::int32_t sex) {
  if (n < 0) return std::string(word(29038)) + words(-n, sex);
  // Zero adds nothing, so 1000 ends after its thousand word and 40 after its ten.
  if (n == 0) return {};
  if (n <= 19) {
    if (sex == 1 && n == 1) return std::string(word(29039));
    if (sex == 1 && n == 2) return std::string(word(29040));
    return D0[n].str() + " ";
  }
  if (n <= 99) return D1[n / 10].str() + " " + words(n % 10, sex);
  if (n <= 999) return D2[n / 100].str() + " " + words(n % 100, sex);
  if (n <= 999999) {
    std::int64_t q = n / 1000;
    // The count of thousands is feminine whatever the caller asked for; the gender in sex returns
    // for the last three digits. Millions below are counted in the masculine.
    return words(q, 1) + std::string(group_word(q, 29041)) + words(n % 1000, sex);
  }
  if (n <= 999999999) {
    std::int64_t q = n / 1000000;
    return words(q, 0) + std::string(group_word(q, 29045)) + words(n % 1000000, sex);
  }
  // A single milliard is one fixed entry here, so no group form is chosen.
  if (n <= 1999999999) return std::string(word(29049)) + words(n % 1000000000, sex);
  return "****** N > 1,999,999,999 ******";
}

}  // namespace

// Filled by a run-time function, so a static initialiser in another source file cannot count on
// fold working yet.
const std::array<unsigned char, 256> RUPTAB = make_ruptab();

void SETRUSUKR(std::int32_t language) {
  if (language == 1 || language == 2) {
    for (int i = 0; i < 55; ++i) *ENTRIES[i] = WORDS[language - 1][i];
    UKRAINIANVERSION = language == 2;
    ITS_29100 = " ";
  }
  D0[0].clear();
  // Copies follow the entry numbers: D0[19] is 29019, D1[1] is 29020 (ten) and D2[1] is 29029 (one
  // hundred). Index 0 of D1 and D2 is not filled, and words does not reach it.
  for (int i = 1; i <= 19; ++i) D0[i] = word(29000 + i);
  for (int i = 1; i <= 9; ++i) D1[i] = word(29019 + i);
  for (int i = 1; i <= 9; ++i) D2[i] = word(29028 + i);
}

// The minus of the smallest 32-bit integer is taken in 64 bits, so that it reaches the
// overflow text instead of recursing for ever.
std::string STRNUMS(std::int32_t n, std::int32_t SEX) { return words(n, SEX); }

std::string STRNUM(std::int32_t n, bool capital) {
  std::string s = STRNUMS(n, UKRAINIANVERSION ? 1 : 0);
  // words gives an empty text for 0; the return here also guarantees that s[0] exists below.
  if (s.empty()) return " ";
  // fold can return the Latin look-alike, so a word starting with Cyrillic с gets a Latin C as its
  // capital.
  if (capital) s[0] = static_cast<char>(fold(s[0]));
  return s;
}

std::string STRNUMDOUBLE(double x, bool capital) {
  // Amounts below the 32-bit range are written as the minus word and the words of their
  // magnitude, instead of truncating out of range.
  if (x <= -2147483649.0) return std::string(word(29038)) + STRNUMDOUBLE(-x, false);
  // Truncation drops the fraction, so 12.99 is written as 12. One milliard itself still passes
  // here and gets its word from words.
  if (x <= 1000000000.001) return STRNUM(static_cast<std::int32_t>(std::trunc(x)), capital);
  // The milliard entry already has its capital, so the rest is written without one: 1500000000
  // gives that entry and then the words for 500000000. An exact 2000000000 leaves 0, which adds
  // one blank.
  if (x < 2000000000.0) return std::string(word(29050)) + STRNUMDOUBLE(x - 1000000000.0, false);
  if (x < 3000000000.0) return std::string(word(29051)) + STRNUMDOUBLE(x - 2000000000.0, false);
  if (x < 4000000000.0) return std::string(word(29052)) + STRNUMDOUBLE(x - 3000000000.0, false);
  if (x < 5000000000.0) return std::string(word(29053)) + STRNUMDOUBLE(x - 4000000000.0, false);
  // From 5 to 20 milliard the count is written in words: 7500000000 gives m = 7, the milliard word
  // for many and then 500000000. The capital goes to the count, which stands first.
  if (x < 20999999999.0) {
    double m = std::trunc(x / 1000000000.0);
    return STRNUMDOUBLE(m, capital) + std::string(word(29054)) +
           STRNUMDOUBLE(x - m * 1000000000.0, false);
  }
  return std::string(word(29055));  // also NaN
}

bool EQSTRRUP(std::string_view a, std::string_view b) {
  auto stripped = [](std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
  };
  std::size_t la = stripped(a), lb = stripped(b);
  // Two blank texts do not match, so an unnamed item is not found by an empty search.
  if (la == 0 || lb == 0) return false;
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < la && a[i] == '\\') ++i;
    while (j < lb && b[j] == '\\') ++j;
    // Backslashes have been skipped on both sides by now, so the texts match just when both end
    // together: a backslash before a letter makes no difference.
    if (i >= la) return j >= lb;
    if (j >= lb) return false;
    if (fold(a[i]) != fold(b[j])) return false;
    ++i;
    ++j;
  }
}

}  // namespace tov::rupunit
