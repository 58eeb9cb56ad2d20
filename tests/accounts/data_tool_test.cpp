// tovrk-data on the chart of accounts: dump, build, and back byte for byte.
#include <gtest/gtest.h>

#include "accounts/account.h"
#include "base/cp866.h"
#include "frame/index.h"
#include "support/workdir.h"

namespace tov {
namespace {

using testing::binary;
using testing::run_command;

TEST(AccountsDataTool, DumpBuildDumpGivesTheSameTextAndBytes) {
  testing::WorkDir dir;
  quick::START_UNIT();
  account::LOADACCOUNTS();  // the bare root
  account::ACNT = account::ACCOUNTS;
  account::MKACNT("20");
  account::MKACNT("10");
  // MKACNT creates below the current account, so ACNT moves to "10" before its subaccount is made.
  account::ACNT = account::ACNTP("10");
  account::MKACNT("10.1");
  account::PACNT sub = account::ACNTP("10.1");
  // The fields filled here are scattered over the record, including an unused byte. 12.34 and 1e-3
  // have no exact binary form, so the dump must carry enough digits to rebuild the same doubles.
  sub->SALDO = 12.34;
  sub->REST.NAME = "Касса @kassa"_866;
  sub->REST.PARAMS[3].PNAME = "Кол-во"_866;
  sub->REST.PARAMS[3].PMONTH[5] = 7;
  sub->REST.MDEBET[2] = 1e-3;
  sub->REST.UNUSED198[4] = 9;
  account::ACNTP("20")->AFLAG = account::PASSIVE;
  ASSERT_TRUE(account::SAVEACCOUNTS(true, true));
  account::UNLOADACCOUNTS();
  const std::string original = dir.read("acnt.a3p");

  const std::string tool = binary("tovrk-data");
  auto dump = run_command(tool + " dump " + dir.file("acnt.a3p"));
  ASSERT_EQ(dump.status, 0);
  // "10.1" takes 4 of the code's 10 characters; the 6 left hold dots (2e), which the dump must
  // carry for the rebuilt file to match.
  EXPECT_NE(dump.out.find("code \"10.1\"\n  code.beyond 2e2e2e2e2e2e\n"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("param3.name \"Кол-во\""), std::string::npos);
  EXPECT_NE(dump.out.find("type \"П\""), std::string::npos);
  dir.write("chart.txt", dump.out);
  // Both target names must be accepted as charts.
  for (const char* target : {"acnt.e", "acnt.bak"}) {
    ASSERT_EQ(run_command(tool + " build " + dir.file("chart.txt") + " " + dir.file(target)).status, 0);
    EXPECT_EQ(dir.read(target), original) << target;
    EXPECT_EQ(run_command(tool + " dump " + dir.file(target)).out, dump.out);
  }
}

TEST(AccountsDataTool, DamagedChartsAreRefused) {
  testing::WorkDir dir;
  // 1000 bytes are no whole number of records, so the tool stops with the place code 121, as the
  // program's loader does.
  dir.write("acnt.a3p", std::string(1000, 'x'));
  const std::string tool = binary("tovrk-data");
  auto r = run_command(tool + " dump " + dir.file("acnt.a3p") + " 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("DISK I/O ERROR 121"), std::string::npos);
  // The text begins with an account and has no root above it; a refused build must leave no output
  // file.
  dir.write("bad.txt", "account\n  code \"10\"\n");
  r = run_command(tool + " build " + dir.file("bad.txt") + " " + dir.file("acnt.e") + " 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("the root comes first"), std::string::npos);
  EXPECT_FALSE(dir.has("acnt.e"));
}

}  // namespace
}  // namespace tov
