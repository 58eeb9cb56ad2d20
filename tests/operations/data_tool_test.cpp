// tovrk-data on month files: dump, build, and back byte for byte.
#include <gtest/gtest.h>

#include "base/cp866.h"
#include "operations/doc.h"
#include "support/workdir.h"

namespace tov {
namespace {

using testing::binary;
using testing::run_command;

// Builds three operations on days 4, 8 and 12 with codes AAB-121 to AAB-123. The comment is padded
// to 29 characters so that the separators, the month letter and the code land at the fixed offsets
// of a stamp, 56 characters in all.
std::string month_file() {
  std::string out;
  unsigned char image[doc::DOC_SIZE];
  for (int i = 1; i <= 3; ++i) {
    doc::DOCTYPE d;
    d.DAY = static_cast<std::int8_t>(i * 4);
    d.SUMMA = i * 100.01;
    d.Q[1] = "Касса"_866;
    d.Q[2] = "?a";
    d.Q[2].image()[10] = 0xFF;  // answer records keep every byte
    std::string c = "Оплата"_866.str();
    c.resize(29, ' ');
    c += '\xFA';
    c += "Петров"_866.str();
    c += "\xFA" "0503101502\xFA" "C";
    c += "AAB-12" + std::to_string(i);
    d.COMMENT = c;
    doc::encode_doc(d, image);
    out.append(reinterpret_cast<const char*>(image), doc::DOC_SIZE);
  }
  return out;
}

TEST(OperationsDataTool, DumpBuildDumpGivesTheSameTextAndBytes) {
  testing::WorkDir dir;
  std::string original = month_file();
  dir.write("200203.f3p", original);
  const std::string tool = binary("tovrk-data");
  auto dump = run_command(tool + " dump " + dir.file("200203.f3p"));
  ASSERT_EQ(dump.status, 0);
  EXPECT_NE(dump.out.find("stamp.code \"AAB-122\""), std::string::npos) << dump.out;
  // The 0xFF at image offset 10 lies beyond the two characters of "?a", so the text alone could
  // not carry it; the dump needs a separate line for such bytes.
  EXPECT_NE(dump.out.find("q2.beyond "), std::string::npos);
  dir.write("month.txt", dump.out);
  ASSERT_EQ(run_command(tool + " build " + dir.file("month.txt") + " " + dir.file("200204.f3p")).status, 0);
  // The target is named for another month, yet the bytes must match: the records do not depend on
  // the file name.
  EXPECT_EQ(dir.read("200204.f3p"), original);
  EXPECT_EQ(run_command(tool + " dump " + dir.file("200204.f3p")).out, dump.out);
  EXPECT_FALSE(dir.has("200204.f3j"));
}

TEST(OperationsDataTool, DamagedMonthsAreRefused) {
  testing::WorkDir dir;
  // With records of 380 bytes, 500 bytes hold one whole record and 120 bytes of the second.
  dir.write("200203.f3p", month_file().substr(0, 500));
  auto r = run_command(binary("tovrk-data") + " dump " + dir.file("200203.f3p") + " 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("DISK I/O ERROR 139"), std::string::npos);
  dir.write("m.txt", "operation 1\n  day 3\n");
  // The output name carries month 13, and the failed build must not leave a file under it.
  r = run_command(binary("tovrk-data") + " build " + dir.file("m.txt") + " " + dir.file("200213.f3p") + " 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(dir.has("200213.f3p"));
}

}  // namespace
}  // namespace tov
