// tovrk-data for cas.rul and fragment files: text to file and back, byte for byte.
#include <string>

#include "rules_support.h"

namespace tov::testing {
namespace {

using namespace rulesu;

// Runs the tovrk-data binary as a separate process, turning tree text into a record file and back,
// and compares the results with what the rules unit itself loads and saves. The first test sends a
// tree round that circle twice, once from this text and once from a file written by SAVERULES. The
// second gives the tool damaged files and faulty texts and checks exit status and output. The text
// leaves slot 2 of the root empty, so slot numbers, not mere order, have to survive.
const char* const TREE_TEXT =
    "# a small tree\n"
    "branch \"Деpево видов опеpаций\"\n"
    "  branch 1 \"Касса\"\n"
    "    balloon \"Наличные \\\"деньги\\\"\"\n"
    "    branch 2 \"Пpиход\"\n"
    "      posting 1 \"50 51\"\n"
    "      posting 15 \"50 62 (A1*2)\"\n"
    "  branch 3 \"?A1 Сумма\"\n";

std::string data_tool() { return binary("tovrk-data"); }

TEST_F(RulesTest, DataToolBuildsWhatTheLoaderReadsAndDumpsItBack) {
  dir.write("tree.txt", TREE_TEXT);
  auto built = run_command(data_tool() + " build " + dir.file("tree.txt") + " " + dir.file("cas.rul"));
  ASSERT_EQ(built.status, 0);
  LOADRULES();
  EXPECT_EQ(outline(*RULES), "R{1:Касса[Наличные \"деньги\"]{2:Пpиход{1:'50 51' 15:'50 62 (A1*2)'}} 3:?A1 Сумма}");

  auto dumped = run_command(data_tool() + " dump " + dir.file("cas.rul"));
  ASSERT_EQ(dumped.status, 0);
  EXPECT_NE(dumped.out.find("    branch 2 \"Пpиход\"\n      # operation type\n      posting 1 \"50 51\"\n"), std::string::npos) << dumped.out;
  dir.write("again.txt", dumped.out);
  // The dump carries comment lines that TREE_TEXT lacks, yet it has to build into the same bytes
  // as the first file.
  ASSERT_EQ(run_command(data_tool() + " build " + dir.file("again.txt") + " " + dir.file("7.rul")).status, 0);
  EXPECT_EQ(dir.read("7.rul"), dir.read("cas.rul"));

  // A file the program saved comes back byte for byte.
  MKCAS("Bank");
  SAVERULES(true);
  dir.write("saved.txt", run_command(data_tool() + " dump " + dir.file("cas.rul")).out);
  // SAVERULES has left the earlier tree, without Bank, in cas.bak, so the comparison below holds
  // only if this build replaces it.
  ASSERT_EQ(run_command(data_tool() + " build " + dir.file("saved.txt") + " " + dir.file("cas.bak")).status, 0);
  EXPECT_EQ(dir.read("cas.bak"), dir.read("cas.rul"));
}

TEST_F(RulesTest, DataToolRefusesDamagedFilesAndWrongText) {
  dir.write("cas.rul", std::string(400, '\0'));
  // 400 zero bytes hold one full 321-byte record, a nameless branch without children; the 79 bytes
  // after it are no error.
  EXPECT_EQ(run_command(data_tool() + " dump " + dir.file("cas.rul") + " 2>/dev/null").status, 0);
  std::string root(321, '\0');
  root[261] = 1;  // promises a child that is not there
  dir.write("cas.rul", root);
  auto r = run_command(data_tool() + " dump " + dir.file("cas.rul") + " 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("DISK I/O ERROR 108"), std::string::npos) << r.out;

  const char* wrong[] = {
      "branch 1 \"top with a slot\"\n",
      "branch \"a\"\n  branch \"no slot\"\n",
      "branch \"a\"\n  branch 16 \"slot 16\"\n",
      "branch \"a\"\n  branch 1 \"x\"\n  branch 1 \"taken\"\n",
      "branch \"a\"\n  posting 1 \"50 51\"\n    branch 1 \"under a posting\"\n",
      "branch \"a\"\n  branch 1 \"name longer than 25 characters\"\n",
      "branch \"a\"\nbranch \"b\"\n",
      "balloon \"nothing above\"\n",
  };
  for (const char* text : wrong) {
    SCOPED_TRACE(text);
    dir.write("bad.txt", text);
    EXPECT_EQ(run_command(data_tool() + " build " + dir.file("bad.txt") + " " + dir.file("bad.rul") + " 2>/dev/null")
                  .status,
              1);
    // A refused text leaves no output file. The rows share one name, so a file left by one would
    // fail the rows after it too.
    EXPECT_FALSE(dir.has("bad.rul"));
  }
}

}  // namespace
}  // namespace tov::testing
