/*
 * Checks variables named by two characters: the values INIT_VAR derives from the period and the
 * date, the switch between two sets of values, and saving a set aside. They live in global state,
 * so the first two tests set it up before reading, and the pinned date is released at the end.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "forms/compunit.h"
#include "frame/optflags.h"

namespace tov {
namespace {

using namespace compunit;

TEST(Variables, PredefinedValuesFollowThePeriodAndTheDate) {
  clock::pin_today({2026, 12, 18, 5});
  optflags::INITG();
  optflags::G.YEAR = 2002;
  optflags::G.FIRSTMONTH = 2;
  optflags::G.LASTMONTH = 2;
  optflags::G.FIRSTDAY = 1;
  optflags::G.LASTDAY = 28;  // the last day of February 2002
  optflags::MONTH_ = 2;
  SETVARNUMBER('Q', '?', 5);
  INIT_VAR();
  EXPECT_FALSE(VARREF('Q', '?').ASSIGNED);
  // The R rows come from the pinned date, the others from G and MONTH_. A first day of 1 and a
  // last day that ends its month read as 0, which is why 28 gives 0 here but 27 below gives 27.
  struct Case {
    char a, b;
    double v;
  } cases[] = {{'M', 'F', 2}, {'M', 'L', 2}, {'D', 'F', 0},  {'D', 'L', 0},    {'M', 'C', 2},
               {'Y', 'C', 2002}, {'D', 'R', 18}, {'M', 'R', 12}, {'Y', 'R', 2026}, {'W', 'R', 5}};
  for (const auto& c : cases) {
    EXPECT_TRUE(VARREF(c.a, c.b).ASSIGNED) << c.a << c.b;
    EXPECT_EQ(VARREF(c.a, c.b).NUMBER, c.v) << c.a << c.b;
  }
  optflags::G.LASTDAY = 27;
  INIT_VAR();
  EXPECT_EQ(VARREF('D', 'L').NUMBER, 27);
  clock::unpin_today();
}

TEST(Variables, ContextsSwitchAndSaveAside) {
  INIT_COMP_VARS();
  SETVARTEXT('A', '?', "report");
  SELECTVAR2();  // the report's values go to VAR1
  EXPECT_FALSE(VARREF('A', '?').ASSIGNED);
  SETVARNUMBER('A', '?', 7);
  SELECTVAR1();
  EXPECT_EQ(VARREF('A', '?').TEXT, "report");
  // A variable set as text still has a NUMBER, a special value that ISSUPERVALUE recognises.
  EXPECT_TRUE(ISSUPERVALUE(VARREF('A', '?').NUMBER));
  SELECTVAR2();
  EXPECT_EQ(VARREF('A', '?').NUMBER, 7);

  DOLLAR.NUMBER = 12.5;
  SAVE_VAR();
  EXPECT_FALSE(VARREF('A', '?').ASSIGNED);
  EXPECT_EQ(DOLLAR.NUMBER, 0);
  RESTORE_VAR();
  EXPECT_EQ(VARREF('A', '?').NUMBER, 7);
  EXPECT_EQ(DOLLAR.NUMBER, 12.5);
}

TEST(Variables, NamesCoverLettersByDigitsLettersAndTheOneLetterMark) {
  EXPECT_TRUE(VALIDVARNAME('A', '0'));
  EXPECT_TRUE(VALIDVARNAME('Z', 'Z'));
  EXPECT_TRUE(VALIDVARNAME('X', '?'));
  EXPECT_FALSE(VALIDVARNAME('a', '1'));
  EXPECT_FALSE(VALIDVARNAME('A', '['));
  EXPECT_EQ(TOTALVARSIZE(), 265);
}

}  // namespace
}  // namespace tov
