/*
 * Pins down the exact text that the winmenu helpers return for numbers, comparisons, trimming and
 * padding, and then how they behave without a screen, on file renames and on a memory shortage.
 * The number tests depend on two global flags in optflags, which a scoped Options object sets for
 * the length of one test. The later tests change other global state, namely an injected file
 * fault, ERRORTEXT and the exit hook, and put it back by hand so that it does not reach the next
 * test. Messages are read from captured standard error.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/cp866.h"
#include "frame/optflags.h"
#include "ui/winmenu.h"

namespace tov {
namespace {

using namespace winmenu;

struct Options {
  Options(bool commas, bool kopecks) {
    optflags::COMMANUMBERSMODE = commas;
    optflags::FULLACCURACYMODE = kopecks;
  }
  // The destructor writes fixed values, commas on and kopecks off, not the ones it found, so two
  // of these objects must not be nested.
  ~Options() {
    optflags::COMMANUMBERSMODE = true;
    optflags::FULLACCURACYMODE = false;
  }
};

TEST(Fst, SeparatorsWidthsAndOverflow) {
  Options o(true, true);
  // The grouped text has 12 characters, so width 15 puts three blanks in front.
  EXPECT_EQ(FST(1234567.891, 15, 2), "   1,234,567.89");
  EXPECT_EQ(FST(-1234, 9, 2), "-1,234.00");
  // Those 12 characters do not fit into 8, and the whole field turns to stars instead of losing
  // digits.
  EXPECT_EQ(FST(1234567.891, 8, 2), "********");
  // Width 0 sets no limit: the text comes back with neither padding nor stars.
  EXPECT_EQ(FST(-1234567, 0, 0), "-1,234,567");
  EXPECT_EQ(FST(-123, 6, 0), "  -123");
  // Grouping sees the rounded value: 999.995 becomes 1000.00 and so gains a comma it would not
  // have had before.
  EXPECT_EQ(FST(999.995, 10, 2), "  1,000.00");
  EXPECT_EQ(FST(1e40, 30, 2), std::string(30, '*'));
}

TEST(Fst, WithoutKopecksNoDecimalsAreShown) {
  Options o(false, false);
  // With the kopecks flag off the requested two decimals are ignored, and 12.5 rounds to 13.
  EXPECT_EQ(FST(12.5, 6, 2), "    13");
  EXPECT_EQ(FST(1234.4, 0, 2), "1234");
}

// Halves round away from zero on the decimal value, so 1.005 (stored a little below) gives
// 1.01 and 0.125 (stored exactly) 0.13, not the even 0.12.
TEST(Fst, HalvesRoundAwayFromZeroOnTheDecimalValue) {
  Options o(false, true);
  struct Case {
    double v;
    int decimals;
    const char* text;
  } cases[] = {
      {0.125, 2, "0.13"},  {1.005, 2, "1.01"},    {2.675, 2, "2.68"},   {-0.125, 2, "-0.13"},
      {0.5, 0, "1"},       {-2.5, 0, "-3"},       {2.5, 0, "3"},        {1.115, 2, "1.12"},
      {0.124999, 2, "0.12"}, {-0.001, 2, "0.00"}, {1e-7, 3, "0.000"},   {123456789.125, 2, "123456789.13"},
      {0, 2, "0.00"},      {1e20, 1, "100000000000000000000.0"},
  };
  // Width 0 and no commas leave the bare digits to compare. Note that -0.001 rounds to zero and
  // loses its minus sign.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(FST(c.v, 0, c.decimals), c.text);
  }
  // fixed_text follows the same rounding rule as FST and pads on the left to the width.
  EXPECT_EQ(fixed_text(0.125, 8, 2), "    0.13");
}

TEST(StringHelpers, ComparisonsAndBlanks) {
  EXPECT_TRUE(EQSTR("abc", "abc  "));
  // Blank strings are equal to nothing, not even to each other.
  EXPECT_FALSE(EQSTR("", ""));
  EXPECT_FALSE(EQSTR("  ", "  "));
  EXPECT_FALSE(EQSTR("abc", "abd"));
  EXPECT_FALSE(EQSTR(" abc", "abc"));
  EXPECT_TRUE(EQSTRLAT("Abc", "aBC"));
  // Unlike EQSTR, the case-blind comparison counts a trailing blank as a difference.
  EXPECT_FALSE(EQSTRLAT("Abc", "aBC "));
  // The first differing byte decides before length does; length matters only when one string
  // begins with the other.
  EXPECT_TRUE(GTS("b", "abc"));
  EXPECT_TRUE(GTS("abc", "ab"));
  EXPECT_FALSE(GTS("ab", "abc"));
  EXPECT_FALSE(GTS("", ""));
  EXPECT_TRUE(GTS("a", ""));
  EXPECT_FALSE(GTS("abc", "abc"));
  EXPECT_TRUE(GTS("\xE0", "z"));  // bytes compare unsigned
  EXPECT_TRUE(EMPTYS("   "));
  EXPECT_TRUE(EMPTYS(""));
  EXPECT_FALSE(EMPTYS(" x "));
}

TEST(StringHelpers, UpperCaseChangesLatinOnly) {
  std::string cyr = "абвЖ"_866.str();
  EXPECT_EQ(UPCASESTR("ab-z" + cyr), "AB-Z" + cyr);
  EXPECT_EQ(LOCASE('Q'), 'q');
  EXPECT_EQ(LOCASE('1'), '1');
}

TEST(StringHelpers, TrimmingAndPadding) {
  std::string s = "   ";
  TRUNCSTR(s);
  // TRUNCSTR leaves one blank of an all-blank string, where STRIPSTR below leaves nothing.
  EXPECT_EQ(s, " ");
  s = "ab  ";
  TRUNCSTR(s);
  EXPECT_EQ(s, "ab");
  EXPECT_EQ(STRIPSTR("   "), "");
  EXPECT_EQ(STRIPSTR(" a b  "), " a b");
  // STRIPFUN trims both ends but gives a single blank in place of an empty result.
  EXPECT_EQ(STRIPFUN("   "), " ");
  EXPECT_EQ(STRIPFUN(""), " ");
  EXPECT_EQ(STRIPFUN("  a b  "), "a b");
  s = "12.500";
  STRIPNUMSTR(s);
  // Trailing zeros become blanks, so the string keeps its six characters.
  EXPECT_EQ(s, "12.5  ");
  EXPECT_EQ(ALIGNSTR("12", 5), "   12");
  EXPECT_EQ(ALIGNSTR("123456", 3), "123456");
  EXPECT_EQ(ALIGNSTR("7", 30), std::string(20, ' '));
  EXPECT_EQ(CONSTSTR('-', 3), "---");
  EXPECT_EQ(CONSTSTR('-', 0), "");
  EXPECT_EQ(NUMSTR(-42), "-42");
}

TEST(StringHelpers, VpppAppendsZeroAfterATrailingPoint) {
  EXPECT_EQ(VPPP("12."), "12.0");
  EXPECT_EQ(VPPP("-5."), "-5.0");
  // Only digits with an optional leading minus count as a number here; other texts keep their bare
  // point.
  EXPECT_EQ(VPPP("1a."), "1a.");
  EXPECT_EQ(VPPP("12.5"), "12.5");
  EXPECT_EQ(VPPP("1-2."), "1-2.");
}

TEST(StringHelpers, MenuTextsAndSmallNumbers) {
  // The backslash is a mark inside the menu text and is not counted: seven characters give 6.
  EXPECT_EQ(LENWITHOUTZ("\\Печать"_866), 6);
  EXPECT_EQ(EXTMENUSTR("\\Печать"_866), "Печать"_866.str());
  EXPECT_EQ(IF4GB(-1), 2000000000);
  EXPECT_EQ(IF4GB(5), 5);
  EXPECT_EQ(MIN(3, -2), -2);
  EXPECT_EQ(MAX(3, -2), 3);
  // The sign is ignored, and 0.001 itself no longer counts as zero.
  EXPECT_TRUE(RNULL(0.0009));
  EXPECT_FALSE(RNULL(-0.001));
}

}  // namespace
}  // namespace tov

namespace tov {
namespace {

// Before the screen is open (or in the console dialogue of a lost display) a message goes to
// standard error and nothing waits for a key that cannot come.
TEST(NoScreen, MessagesGoToStandardErrorAndWaitsEndAtOnce) {
  ::testing::internal::CaptureStderr();
  winmenu::MSG("no screen");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no screen\n");
  winmenu::WAITEVENT();
  // 27 is the Escape code, so a caller waiting for a key sees a cancel.
  EXPECT_EQ(winmenu::EVENT.key, 27);
  EXPECT_FALSE(winmenu::AREYOUSURE("?"));
}

}  // namespace
}  // namespace tov

#include "base/exit.h"
#include "base/fileio.h"
#include "support/workdir.h"

namespace tov {
namespace {

TEST(FileHelpers, ExistFileAndAbsRename) {
  testing::WorkDir wd;
  EXPECT_FALSE(winmenu::EXISTFILE(""));
  EXPECT_FALSE(winmenu::EXISTFILE("   "));
  EXPECT_FALSE(winmenu::EXISTFILE(wd.file("missing")));
  // Asking about a missing file must leave no error behind for a later check to trip over.
  EXPECT_EQ(fio::last_error(), 0);
  wd.write("a", "old");
  wd.write("b", "other");
  EXPECT_TRUE(winmenu::EXISTFILE(wd.file("a")));
  // An existing target is replaced: b held "other" and now holds the content of a.
  winmenu::ABSRENAME(wd.file("a"), wd.file("b"));
  EXPECT_FALSE(wd.has("a"));
  EXPECT_EQ(wd.read("b"), "old");
  winmenu::ABSRENAME(wd.file("a"), wd.file("c"));  // no old file: nothing happens
  EXPECT_FALSE(wd.has("c"));
  // A rename that fails says so and goes on.
  ::testing::internal::CaptureStderr();
  fio::fail_operation(1, true);
  winmenu::ABSRENAME(wd.file("b"), wd.file("c"));
  fio::clear_faults();
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(" Не могу пеpеименовать "_866.str()), std::string::npos) << said;
  // After the failed rename the source is still in place and the error has been consumed.
  EXPECT_EQ(wd.read("b"), "old");
  EXPECT_EQ(fio::last_error(), 0);
}

TEST(MemoryCheck, ShortageSetsTheErrorTextAndEndsWhenFatal) {
  winmenu::ERRORTEXT.clear();
  winmenu::MEMCHK_(1000, true);
  EXPECT_TRUE(winmenu::ERRORTEXT.empty());
  winmenu::MEMCHK_(std::int64_t{1} << 50, false);
  EXPECT_EQ(winmenu::ERRORTEXT, " Недостаточно памяти"_866);
  // The hook turns the program's exit into a ProgramExit exception, so the test survives and can
  // read the status.
  set_exit_hook(throw_on_exit);
  ::testing::internal::CaptureStderr();
  int status = -1;
  try {
    winmenu::MEMCHK_(std::int64_t{1} << 50, true);
  } catch (const ProgramExit& e) {
    status = e.status;
  }
  ::testing::internal::GetCapturedStderr();
  set_exit_hook(nullptr);
  EXPECT_EQ(status, EXIT_FATAL);
  winmenu::ERRORTEXT.clear();
}

}  // namespace
}  // namespace tov
