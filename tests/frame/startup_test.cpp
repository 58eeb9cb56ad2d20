/*
 * Checks program start-up from two sides. Some tests run the built programs as child processes and
 * judge them by exit status and printed text, while the year and label tests call the detection
 * routines directly and read back the globals they set. Those direct calls take no path, so they
 * depend on a live WorkDir holding the files they look for. The last test takes a status record
 * through dump and build and compares the bytes.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "frame/mmenu.h"
#include "frame/optflags.h"
#include "support/workdir.h"

namespace tov {
namespace {

using testing::binary;
using testing::run_command;

TEST(Startup, WrongArgumentCountPrintsTheUsageLine) {
  // The strings are glued straight onto the program path, so " a b" needs its leading blank to
  // become two arguments; the empty string gives none.
  for (const char* args : {"", " a b"}) {
    auto r = run_command(binary("tovrk") + args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Usage: tovrk workdirname\n");
  }
}

TEST(Startup, RefusesAWorkDirectoryThatIsNotOne) {
  testing::WorkDir wd;
  wd.write("plain", "x");
  for (std::string dir : {wd.file("missing"), wd.file("plain")}) {
    auto r = run_command(binary("tovrk") + " " + dir);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find(dir), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
  }
}

TEST(Startup, YearComesFromTheNewestOperationFile) {
  testing::WorkDir wd;
  wd.write("200112.f3p", "");
  wd.write("200203.f3p", "");
  wd.write("abcd12.f3p", "");
  // Taken as a month, 200313 would be the newest file and make the year 2003.
  wd.write("200313.f3p", "");  // month 13: not an operation file
  wd.write("form.prf", "x");
  wd.write("other.prf", "y");
  mmenu::DETECT_YEAR();
  EXPECT_EQ(optflags::G.YEAR, 2002);
  EXPECT_EQ(mmenu::YEARSTRING_, "2002");
  // Detecting the year also deletes the .prf files, whatever their base names, and leaves
  // operation files in place.
  EXPECT_FALSE(wd.has("form.prf"));
  EXPECT_FALSE(wd.has("other.prf"));
  EXPECT_TRUE(wd.has("200112.f3p"));
}

TEST(Startup, YearWithoutOperationFilesIsTodayAtLeast1993) {
  testing::WorkDir wd;
  wd.write("abcd12.f3p", "");
  clock::pin_today({2026, 12, 18, 5});
  mmenu::DETECT_YEAR();
  EXPECT_EQ(optflags::G.YEAR, 2026);
  // 1985 lies below the lower bound, so the result is 1993 and not the pinned year.
  clock::pin_today({1985, 3, 1, 5});
  mmenu::DETECT_YEAR();
  EXPECT_EQ(mmenu::YEARSTRING_, "1993");
  // The pinned date outlives this test's WorkDir, so it is released for the tests that follow.
  clock::unpin_today();
}

TEST(Startup, LabelKeepsTwentyEightCharactersWithABlank) {
  testing::WorkDir wd;
  mmenu::DETECT_LABEL();
  EXPECT_TRUE(mmenu::E_LABEL.empty());
  wd.write("tov.lbl", "ООО Ромашка\nsecond line\n");
  mmenu::DETECT_LABEL();
  EXPECT_EQ(mmenu::E_LABEL, "ООО Ромашка ");
  wd.write("tov.lbl", "0123456789012345678901234567890123");
  mmenu::DETECT_LABEL();
  // The 34 digits are cut to 28, which leaves no room for the closing blank that the shorter label
  // received.
  EXPECT_EQ(mmenu::E_LABEL, "0123456789012345678901234567");
}

TEST(Startup, WorkDirectoryGainsItsSlash) {
  testing::WorkDir wd;
  // The path ends in a slash; dropping it makes the program add its own, which the about box then
  // shows.
  std::string dir = wd.path().substr(0, wd.path().size() - 1);
  // The about box names the work directory the program runs on.
  wd.write("about.txt", "<wait 3000> <F10> <Left> <Enter> <snap> <Esc> <Alt-X>\n");
  auto r = run_command(binary("tovrk-headless") + " " + dir + " " + wd.file("about.txt") + " </dev/null");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find(dir + "/ "), std::string::npos) << r.out;
}

TEST(DataTool, DumpsTheStatusRecordByName) {
  testing::WorkDir wd;
  optflags::GTYPE g{};
  g.PROGREGIM = 2;
  g.CURDOC = 17;
  g.CURMONTH = 3;
  g.FIRSTMONTH = 1;
  g.LASTMONTH = 6;
  g.YEAR = 2002;
  g.FIRSTDAY = 1;
  g.LASTDAY = 30;
  g.SPARE = "@@@";
  wd.write("tov.fl2", optflags::encode_g(g));
  auto r = run_command(binary("tovrk-data") + " dump " + wd.file("tov.fl2"));
  EXPECT_EQ(r.status, 0);
  // Each expected line includes its newline, so a longer value such as 170 cannot pass for 17.
  for (const char* line : {"working-year 2002\n", "period-first-month 1\n", "period-last-month 6\n",
                           "period-last-day 30\n", "current-operation 17\n", "spare \"@@@\"\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  }
  wd.write("fl2.txt", r.out);
  auto b = run_command(binary("tovrk-data") + " build " + wd.file("fl2.txt") + " " + wd.file("copy/tov.fl2"));
  std::filesystem::create_directory(wd.file("copy"));
  b = run_command(binary("tovrk-data") + " build " + wd.file("fl2.txt") + " " + wd.file("copy/tov.fl2"));
  EXPECT_EQ(b.status, 0);
  EXPECT_EQ(wd.read("copy/tov.fl2"), wd.read("tov.fl2"));
}

}  // namespace
}  // namespace tov
