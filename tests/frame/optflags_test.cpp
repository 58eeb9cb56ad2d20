/*
 * Checks the calendar arithmetic, the options file tov.opt, the status record tov.fl2 and the
 * small routines that adjust the period, balance flags, colours and month names. Options and
 * status live in globals that the load and save routines read and write, so a test sets the
 * globals it relies on, calls one routine and looks at the globals or the file. Tests that touch
 * files work in a directory of their own, and a pinned date is released before the test ends.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/cp866.h"
#include "base/fileio.h"
#include "frame/optflags.h"
#include "support/workdir.h"

namespace tov {
namespace {

using namespace optflags;

TEST(Calendar, DayNumbersOfKnownDates) {
  // Day 1 is 1 November 1990 and earlier dates go to zero and below: 1 January lies 304 days
  // before it, so 1 - 304 = -303. The dates in 2000 are 31 + 28 = 59 days apart, 3408 - 3349.
  struct Case {
    int d, m, y, n;
  } cases[] = {{1, 11, 1990, 1},   {31, 10, 1990, 0},   {1, 1, 1990, -303}, {1, 1, 2000, 3349},
               {29, 2, 2000, 3408}, {1, 1, 2002, 4080}, {31, 12, 2002, 4444}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(ABSDAY(c.d, c.m, c.y), c.n);
    std::int32_t d, m, y;
    ANTIABSDAY(c.n, d, m, y);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(y, c.y);
  }
}

TEST(Calendar, AntiAbsDayInvertsEveryDayOf1993To2099) {
  for (int y = 1993; y <= 2099; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= MONTHLEN(m, y); ++d) {
        // The inverse writes its results through these three variables; the loop bound comes from
        // MONTHLEN, so both directions must agree with it on leap years.
        std::int32_t dd, mm, yy;
        ANTIABSDAY(ABSDAY(d, m, y), dd, mm, yy);
        ASSERT_TRUE(dd == d && mm == m && yy == y) << d << "." << m << "." << y;
      }
}

TEST(Calendar, EndOfTheRangeAndMonthLengths) {
  std::int32_t d, m, y;
  std::int32_t n2200 = ABSDAY(1, 1, 2200);
  ANTIABSDAY(n2200, d, m, y);
  // From 1 January 2200 on the inverse has no date to give and returns zeros; the day before is
  // still converted.
  EXPECT_EQ(d + m + y, 0);
  ANTIABSDAY(n2200 - 1, d, m, y);
  EXPECT_EQ(d, 31);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(y, 2199);
  EXPECT_EQ(MONTHLEN(2, 1900), 29);  // every year divisible by 4 is a leap year
  EXPECT_EQ(MONTHLEN(2, 2001), 28);
  // A month number of 0 is accepted and counts as 31 days.
  EXPECT_EQ(MONTHLEN(0, 2001), 31);
  EXPECT_EQ(MONTHLEN(4, 2001), 30);
}

struct OptCase {
  // A case is the whole text of tov.opt and a function that checks the globals after loading it.
  // The position of a line decides which option it sets, so an empty line must stay in its place.
  const char* name;
  std::string file;
  void (*check)();
};

class OptionsFile : public ::testing::TestWithParam<OptCase> {};

TEST_P(OptionsFile, ReadsAsTheLinesSay) {
  testing::WorkDir wd;
  wd.write("tov.opt", GetParam().file);
  LOADOPTIONF();
  GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsFile,
    ::testing::Values(
        OptCase{"ThreeLines", "3\nD\nP\n",
                [] {
                  EXPECT_EQ(SCREENCOLOR, 3);
                  EXPECT_FALSE(STATICPROVMODE);
                  EXPECT_TRUE(RULESPROTECTIONMODE);
                  EXPECT_EQ(size::NNN, 4);
                  EXPECT_TRUE(AUTOSAVINGMODE);  // unchanged: reading stopped
                  EXPECT_EQ(USERNAMESTR, "NOSTAMP");
                }},
        OptCase{"BadLinesOneAndTen", "7\nS\nF\n0\n0\n\n0\n0\n0\nx\n",
                [] {
                  EXPECT_EQ(SCREENCOLOR, 4);
                  EXPECT_EQ(size::NNN, 3);
                  EXPECT_FALSE(AUTOSAVINGMODE);
                }},
        OptCase{"TenIsNine", "1\nS\nF\n0\n0\n\n1\n1\n1\n9\n", [] { EXPECT_EQ(size::NNN, 3); }},
        OptCase{"MonthsAndBlankUser",
                "4\nS\nF\n1\n1\n\n1\n1\n1\n5\n1\n1\n1\n2\n0\n1\n2\n1\n0\n101\n\n   \n",
                [] {
                  EXPECT_TRUE(CURRENTOPERATIONMODE);
                  EXPECT_EQ(size::NNN, 5);
                  EXPECT_EQ(WNLANGUAGE, 2);
                  EXPECT_TRUE(QWERTMODE);
                  EXPECT_FALSE(JCUKMODE);
                  EXPECT_EQ(BALLOONHELPMODE, 1);
                  EXPECT_TRUE(STOREFACTSFLAGS[1]);
                  EXPECT_FALSE(STOREFACTSFLAGS[2]);
                  EXPECT_TRUE(STOREFACTSFLAGS[3]);
                  EXPECT_FALSE(STOREFACTSFLAGS[4]);
                  EXPECT_TRUE(FASTFACTSMODE);  // an empty line 21 counts as "1"
                  EXPECT_EQ(USERNAMESTR, "NOSTAMP");
                }},
        OptCase{"GarbageBalloonsAndName",
                std::string("4\nS\nF\n\xff\x01\n0\n\n1\n1\n1\n4\n0\n0\n0\n9\n0\n0\n1\nzz\n0\n\n0\n"
                            "averyverylongname\n"),
                [] {
                  EXPECT_FALSE(CURRENTOPERATIONMODE);
                  EXPECT_EQ(WNLANGUAGE, 1);
                  EXPECT_EQ(BALLOONHELPMODE, 3);
                  EXPECT_FALSE(FASTFACTSMODE);
                  // The name is cut to its first 12 characters.
                  EXPECT_EQ(USERNAMESTR, "averyverylon");
                }},
        OptCase{"BalloonsOutOfRange", "4\nS\nF\n0\n0\n\n1\n1\n1\n4\n0\n0\n0\n1\n0\n0\n1\n99\n",
                [] { EXPECT_EQ(BALLOONHELPMODE, 3); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Options, MissingFileGivesDefaults) {
  testing::WorkDir wd;
  LOADOPTIONF();
  EXPECT_EQ(SCREENCOLOR, 4);
  EXPECT_EQ(size::NNN, 4);
  EXPECT_TRUE(STATICPROVMODE);
  EXPECT_FALSE(RULESPROTECTIONMODE);
  EXPECT_EQ(USERNAMESTR, "NOSTAMP");
  // A missing file is an ordinary start, so no input/output error may remain for later code to
  // find.
  EXPECT_EQ(fio::last_error(), 0);
}

TEST(Options, WrittenAndReadBackGiveTheSameOptions) {
  testing::WorkDir wd;
  SCREENCOLOR = 2;
  STATICPROVMODE = false;
  RULESPROTECTIONMODE = true;
  CURRENTOPERATIONMODE = true;
  AUTOSAVINGMODE = false;
  size::NNN = 7;
  WNLANGUAGE = 2;
  QWERTMODE = true;
  JCUKMODE = false;
  BALLOONHELPMODE = 2;
  STOREFACTSFLAGS[12] = true;
  FASTFACTSMODE = false;
  USERNAMESTR = "IVANOV";
  ASSERT_TRUE(SAVEOPTIONF());
  const std::string first = wd.read("tov.opt");
  EXPECT_EQ(first, "2\nD\nP\n1\n1\n\n0\n1\n0\n7\n0\n0\n0\n2\n0\n0\n2\n2\n0\n000000000001\n0\nIVANOV\n");
  // Some globals are spoiled on purpose, so that the second save can match the first only if
  // loading restored them.
  SCREENCOLOR = 4;
  USERNAMESTR = "X";
  size::NNN = 3;
  LOADOPTIONF();
  ASSERT_TRUE(SAVEOPTIONF());
  EXPECT_EQ(wd.read("tov.opt"), first);
}

TEST(StatusRecord, RoundTripsThirtyEightBytes) {
  testing::WorkDir wd;
  std::string image;
  // Steps of 7 modulo 16 make neighbouring bytes differ, so a field read from the wrong offset or
  // written in another order would change the image.
  for (int i = 0; i < 38; ++i) image += static_cast<char>(i == 0 ? 2 : (i * 7) & 0x0f);
  GTYPE g;
  ASSERT_TRUE(decode_g(image, g));
  EXPECT_EQ(encode_g(g), image);
  EXPECT_EQ(encode_g(g).size(), G_FILE_SIZE);
}

// Builds a record that LOADG accepts, apart from the regime and month, which the caller may put
// out of range.
std::string valid_g_image(std::int16_t regime, std::int16_t month) {
  GTYPE g{};
  g.PROGREGIM = regime;
  g.CURDOC = 3;
  g.CURMONTH = month;
  g.FIRSTMONTH = 2;
  g.LASTMONTH = 5;
  g.YEAR = 2002;
  g.FIRSTDAY = 1;
  g.LASTDAY = 31;
  g.SPARE = "@@@";
  return encode_g(g);
}

TEST(StatusRecord, LoadTakesAValidFileAndResetsOtherwise) {
  testing::WorkDir wd;
  clock::pin_today({2003, 7, 9, 3});
  LOADG();
  EXPECT_TRUE(LOADINGGFAILURE);  // missing
  EXPECT_EQ(G.CURMONTH, 1);
  EXPECT_EQ(G.YEAR, 2003);
  // After a failed load the year and MONTH_ come from the pinned date while CURMONTH is 1; after a
  // good load MONTH_ follows CURMONTH.
  EXPECT_EQ(MONTH_, 7);

  wd.write("tov.fl2", valid_g_image(2, 4));
  LOADG();
  EXPECT_FALSE(LOADINGGFAILURE);
  EXPECT_EQ(G.CURMONTH, 4);
  EXPECT_EQ(G.LASTMONTH, 5);
  EXPECT_EQ(MONTH_, 4);

  wd.write("tov.fl2", valid_g_image(2, 4).substr(0, 37));  // short: G reset
  LOADG();
  EXPECT_EQ(G.CURMONTH, 1);
  EXPECT_EQ(G.LASTMONTH, 12);
  EXPECT_EQ(G.LASTDAY, 31);

  // One field out of range rejects the whole record: with regime 24 the valid month 4 is dropped
  // as well.
  for (std::string bad : {valid_g_image(24, 4), valid_g_image(2, 13), valid_g_image(2, 0)}) {
    wd.write("tov.fl2", bad);
    LOADG();
    EXPECT_TRUE(LOADINGGFAILURE);
    EXPECT_EQ(G.CURMONTH, 1);
    EXPECT_EQ(G.PROGREGIM, 0);
  }
  clock::unpin_today();
}

TEST(StatusRecord, SaveStoresTheLastNonZeroRegime) {
  testing::WorkDir wd;
  INITG();
  SETPROGREGIM(2);
  SETPROGREGIM(0);
  SAVEG();
  GTYPE g;
  ASSERT_TRUE(decode_g(wd.read("tov.fl2"), g));
  EXPECT_EQ(g.PROGREGIM, 2);
  // The file gets the last regime that was not 0, but the one in memory stays 0, so saving does
  // not change the running state.
  EXPECT_EQ(G.PROGREGIM, 0);
}

TEST(StatusRecordDeathTest, SaveFailureIsFatalWithItsPlace) {
  testing::WorkDir wd;
  INITG();
  // The statement runs in a child process, so neither the exit nor the injected failure reaches
  // the other tests.
  EXPECT_EXIT(
      {
        fio::fail_operation(2);  // the write
        SAVEG();
      },
      ::testing::ExitedWithCode(1), "DISK I/O ERROR 164 ");
}

TEST(Period, TrueMonthIntervalFollowsTheCurrentMonth) {
  // In the mode that follows the current month, the last month becomes the current one and a later
  // first month is pulled back to it: 6 to 12 with current month 3 gives 3 to 3. Otherwise the
  // months stay, but within a single month a last day before the first is raised to it, 10 to 20.
  struct Case {
    bool mode;
    int f, l, m, fd, ld;
    int ef, el, eld;
  } cases[] = {
      {true, 1, 12, 5, 1, 31, 1, 5, 31},  {true, 6, 12, 3, 1, 31, 3, 3, 31},
      {true, 1, 4, 9, 1, 30, 1, 9, 30},   {false, 1, 12, 5, 1, 31, 1, 12, 31},
      {false, 4, 4, 4, 20, 10, 4, 4, 20},
  };
  for (const auto& c : cases) {
    CURRENTOPERATIONMODE = c.mode;
    G.FIRSTMONTH = c.f;
    G.LASTMONTH = c.l;
    G.CURMONTH = c.m;
    G.FIRSTDAY = c.fd;
    G.LASTDAY = c.ld;
    SETTRUEMONTHINTERVAL();
    EXPECT_EQ(G.FIRSTMONTH, c.ef);
    EXPECT_EQ(G.LASTMONTH, c.el);
    EXPECT_EQ(G.LASTDAY, c.eld);
  }
}

TEST(BalanceFlags, CbfMarksTheMonthAndTheRest) {
  BALANCEFLAGS_.fill(true);
  NOBALANCE = false;
  CBF(5);
  // A change in month 5 invalidates the balances of months 5 to 12, while those before it stay
  // usable.
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(BALANCEFLAGS_[m], m < 5) << m;
  EXPECT_TRUE(NOBALANCE);
}

TEST(Palettes, SchemesFillAllSlots) {
  // SETCOLORVARIANT takes the scheme from SCREENCOLOR, so the number must be set before the call.
  SCREENCOLOR = 3;
  SETCOLORVARIANT();
  EXPECT_EQ(U[2], 1);
  EXPECT_EQ(U[47], 1);
  SCREENCOLOR = 1;
  SETCOLORVARIANT();
  EXPECT_EQ(U[25], 8);
  EXPECT_EQ(U[3], 7);
}

TEST(MonthNames, KeepTheirLatinLetters) {
  // These capitals are Latin letters inside Russian names; a Cyrillic lookalike would be a
  // different CP866 byte and fail the comparison.
  EXPECT_EQ(RUSMONTH[5][0], 'M');
  EXPECT_EQ(RUSMONTH[8][0], 'A');
  EXPECT_EQ(RUSMONTHR[1].view(), std::string_view("янваpе"_866));
}

}  // namespace
}  // namespace tov
