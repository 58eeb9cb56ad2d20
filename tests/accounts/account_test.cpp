/*
 * Runs the chart of accounts through loading, saving, editing and lookup, on real files in a
 * temporary work directory. The helpers encode records into file images, the fixture resets the
 * global state around each of its tests, and the tests then drive the account functions through
 * the globals ACCOUNTS (the root) and ACNT (the current account). Because those globals carry over
 * from call to call, a chart has to be loaded before anything is looked up, and ACNT has to be set
 * before MKACNT, which creates below it. The month sets and text helpers at the end need no chart.
 */
#include "accounts/account.h"

#include <gtest/gtest.h>

#include "base/cp866.h"
#include "base/exit.h"
#include "base/fileio.h"
#include "frame/index.h"
#include "support/workdir.h"

namespace tov {
namespace {

using account::ACNTTYPE;
using account::PACNT;

struct Rec {
  std::string code;
  double saldo;
  int subnum;
  std::string name = "x";
};

// INITACNT fills the whole record first, so bytes the test does not care about have defined
// values; only then are the fields under test overwritten.
std::string image_of(const Rec& r) {
  ACNTTYPE a;
  account::INITACNT(a, nullptr, "", r.name);
  a.CODE = r.code;
  a.SALDO = r.saldo;
  a.SUBNUM = r.subnum;
  std::string out;
  account::encode_acnt(a, out);
  return out;
}

// The file has no header: records follow one another, parent before children, and SUBNUM alone
// gives the shape. In SMALL, "R" announces 2 children, "1 0" takes the next two records as its
// own, and "20" is the root's second child.
std::string chart_file(const std::vector<Rec>& recs) {
  std::string out;
  for (const auto& r : recs) out += image_of(r);
  return out;
}

// Root, "10" with subaccounts of 5 and 7 (its own file value 99 is ignored), "20" with 3.
const std::vector<Rec> SMALL = {{"R", 1000, 2}, {"1 0", 99, 2}, {"1 1", 5, 0}, {"12", 7, 0}, {"20", 3, 0}};

class Accounts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook turns exit_program into a ProgramExit exception, so a fatal load or save can be
    // caught here instead of ending the test process.
    set_exit_hook(throw_on_exit);
    fio::clear_faults();
    fio::clear_error();
    quick::START_UNIT();
  }
  void TearDown() override {
    account::UNLOADACCOUNTS();
    fio::clear_faults();
    set_exit_hook(nullptr);
  }
  // Collects the codes parent first, following each list's NEXT order, which is the order of the
  // records in the file.
  std::vector<std::string> codes() {
    std::vector<std::string> out;
    std::function<void(PACNT)> walk = [&](PACNT n) {
      out.push_back(n->CODE.str());
      for (auto* l = n->SUBLIST; l; l = l->NEXT) walk(l->ACNT);
    };
    walk(account::ACCOUNTS);
    return out;
  }
  testing::WorkDir dir;
};

TEST_F(Accounts, LoadingRecomputesBalancesAndRemovesBlanks) {
  dir.write("acnt.a3p", chart_file(SMALL));
  account::LOADACCOUNTS();
  account::INITACACHE();
  EXPECT_EQ(codes(), (std::vector<std::string>{"R", "10", "11", "12", "20"}));
  // 5 + 7 from the subaccounts replaces the 99 on file; the root becomes 12 + 3 = 15 in place of
  // its 1000.
  EXPECT_EQ(account::ACNTP("10")->SALDO, 12);
  EXPECT_EQ(account::ACNTP("20")->SALDO, 3);
  EXPECT_EQ(account::ACCOUNTS->SALDO, 15);
  EXPECT_EQ(account::ACNTP("11")->PARENT, account::ACNTP("10"));
  // The root is its own parent, so a climb up the tree must stop at ACCOUNTS and not wait for a
  // null pointer.
  EXPECT_EQ(account::ACCOUNTS->PARENT, account::ACCOUNTS);
  EXPECT_EQ(account::ACNT, account::ACCOUNTS);
  // Deleting the blank leaves the last character beyond the length, as on file.
  EXPECT_EQ(account::ACNTP("10")->CODE.image()[3], '0');
}

TEST_F(Accounts, MissingFileGivesTheBareRoot) {
  account::LOADACCOUNTS();
  EXPECT_EQ(account::ACCOUNTS->CODE.view(), "План"_866);
  EXPECT_EQ(account::ACCOUNTS->REST.NAME.view(), "счетов"_866);
  EXPECT_EQ(account::ACCOUNTS->SUBNUM, 0);
  EXPECT_EQ(account::ACCOUNTS->CODE.image()[5], '.');  // unused code bytes hold dots
}

TEST_F(Accounts, SaveKeepsTheBackupAndReloadsTheSameTree) {
  const std::string original = chart_file(SMALL);
  dir.write("acnt.a3p", original);
  // Loading changes blanks and balances, so the first save may differ from the original in content
  // and only its size is compared. From the second save on, the bytes must be stable.
  account::LOADACCOUNTS();
  account::ACNT_CHANGEFLAG = true;
  ASSERT_TRUE(account::SAVEACCOUNTS(true, true));
  EXPECT_FALSE(account::ACNT_CHANGEFLAG);
  EXPECT_EQ(dir.read("acnt.bak"), original);
  const std::string saved = dir.read("acnt.a3p");
  EXPECT_EQ(saved.size(), 5 * account::RECORD_SIZE);
  auto before = codes();
  account::LOADACCOUNTS();
  EXPECT_EQ(codes(), before);
  EXPECT_EQ(account::ACCOUNTS->SALDO, 15);
  ASSERT_TRUE(account::SAVEACCOUNTS(true, true));
  EXPECT_EQ(dir.read("acnt.a3p"), saved);  // a file the program wrote comes back byte for byte
  EXPECT_EQ(dir.read("acnt.bak"), saved);
  EXPECT_FALSE(dir.has("acnt.a3p.new"));
}

TEST_F(Accounts, DamagedFilesStopWithThePlaceCodeAndStayUntouched) {
  std::string good = chart_file(SMALL);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"length not a multiple of the record", good.substr(0, good.size() - 10)},
      {"counts run past the end", chart_file({{"R", 0, 3}, {"10", 1, 0}})},
      {"negative count", chart_file({{"R", 0, -1}})},
      {"records no count announces", chart_file({{"R", 0, 0}, {"10", 1, 0}})},
      {"empty file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("acnt.a3p", c.bytes);
    // The handler lambda captures nothing, so it can reach the variable only if that is static; it
    // is reset for each case so that an earlier 121 cannot pass for a new one.
    static int place;
    place = 0;
    fio::set_fatal_io_handler([](int p, int) {
      place = p;
      exit_program(EXIT_FATAL);
    });
    EXPECT_THROW(account::LOADACCOUNTS(), ProgramExit);
    fio::set_fatal_io_handler(nullptr);
    EXPECT_EQ(place, 121);
    EXPECT_EQ(dir.read("acnt.a3p"), c.bytes);
    EXPECT_FALSE(dir.has("acnt.bak"));
    fio::clear_error();
  }
}

TEST_F(Accounts, EveryFailingStepOfASaveLeavesTheFilesAsTheyWere) {
  const std::string original = chart_file(SMALL);
  const std::string old_backup = "previous backup";
  // Each pass makes operation n of the save fail, starting from freshly written files. The loop
  // goes on after the first successful save, up to a success beyond 30, so that late failures are
  // tried as well.
  for (long n = 1;; ++n) {
    fio::remove_file(dir.file("acnt.a3p"));  // a failed rename may leave both names on one file
    fio::remove_file(dir.file("acnt.bak"));
    fio::clear_error();
    dir.write("acnt.a3p", original);
    dir.write("acnt.bak", old_backup);
    account::LOADACCOUNTS();
    account::MKACNT("30");
    account::ACNT_CHANGEFLAG = true;
    // Armed only after loading, so the load's own file operations do not use up the count.
    fio::fail_operation(n);
    bool saved = false;
    bool fatal = false;
    try {
      saved = account::SAVEACCOUNTS(true, true);
    } catch (const ProgramExit& e) {
      fatal = true;
      EXPECT_EQ(e.status, EXIT_FATAL);
    }
    fio::clear_faults();
    fio::clear_error();
    EXPECT_FALSE(dir.has("acnt.a3p.new")) << n;
    EXPECT_FALSE(dir.has("acnt.bak.new")) << n;
    if (saved) {
      // The injected failure came after the save (or hit a best-effort step).
      EXPECT_EQ(dir.read("acnt.bak"), original);
      // Five records from SMALL and the new "30".
      EXPECT_EQ(dir.read("acnt.a3p").size(), 6 * account::RECORD_SIZE);
      if (n > 30) break;
      continue;
    }
    SCOPED_TRACE(n);
    // A failed save either ends in a fatal exit or returns with the change flag still set, so the
    // edits are not taken for saved.
    EXPECT_TRUE(fatal || account::ACNT_CHANGEFLAG);
    EXPECT_EQ(dir.read("acnt.a3p"), original);
    // The backup may have been renewed before the failing step; both contents are complete files,
    // and a mixture is not accepted.
    std::string bak = dir.read("acnt.bak");
    EXPECT_TRUE(bak == old_backup || bak == original);
  }
}

TEST_F(Accounts, CreateSortRemove) {
  dir.write("acnt.a3p", chart_file(SMALL));
  account::LOADACCOUNTS();
  EXPECT_EQ(account::MKACNT("30"), "");
  EXPECT_EQ(codes()[1], "30");  // new nodes go to the head of the list
  EXPECT_EQ(account::ACNTP("30")->AFLAG, account::UNSET_TYPE);
  PACNT ten = account::ACNTP("10");
  PACNT eleven = account::ACNTP("11");
  account::SORTACCOUNTS();
  EXPECT_EQ(codes(), (std::vector<std::string>{"R", "10", "11", "12", "20", "30"}));
  // Links were exchanged, not records: pointers stay valid.
  EXPECT_EQ(account::ACNTP("10"), ten);
  EXPECT_EQ(eleven->PARENT, ten);

  EXPECT_NE(account::RMACNT(ten, true), "");  // has subaccounts
  // Removing the current account moves ACNT to a sibling while there is one, otherwise to the
  // parent. The balance of "10" goes 12, 7, 0 and the root's 15, 10, 3.
  account::ACNT = ten;
  account::RMACNT(account::ACNTP("11"), true);
  EXPECT_EQ(account::ACNT, account::ACNTP("12"));
  account::RMACNT(account::ACNTP("12"), true);
  EXPECT_EQ(account::ACNT, ten);
  EXPECT_EQ(ten->SALDO, 0);
  EXPECT_EQ(ten->SUBNUM, 0);
  EXPECT_EQ(account::ACCOUNTS->SALDO, 3);  // every level keeps its sum
  EXPECT_TRUE(account::ACNT_CHANGEFLAG);
  EXPECT_EQ(account::ACNTP("11"), nullptr);
}

TEST_F(Accounts, AFirstSubaccountIsRefusedWhileTheAccountHoldsABalance) {
  dir.write("acnt.a3p", chart_file(SMALL));
  account::LOADACCOUNTS();
  // "20" holds 3 of its own. A parent's balance is recomputed from its subaccounts on loading, so
  // that amount would be lost if a first subaccount were allowed.
  account::ACNT = account::ACNTP("20");
  EXPECT_NE(account::MKACNT("21"), "");
  EXPECT_EQ(account::ACNTP("20")->SUBNUM, 0);
  account::ACNTP("20")->SALDO = 0;
  EXPECT_EQ(account::MKACNT("21"), "");
  EXPECT_EQ(account::ACNTP("20")->SUBNUM, 1);
  account::ACNT = account::ACNTP("10");  // an account that has subaccounts takes more
  EXPECT_EQ(account::MKACNT("13"), "");
}

TEST_F(Accounts, LookupsAndNavigation) {
  dir.write("acnt.a3p", chart_file({{"R", 0, 2}, {"$P", 0, 0}, {"@1", 0, 0}}));
  account::LOADACCOUNTS();
  account::INITACACHE();
  // Codes beginning with $ or @ are not found, although the records are in the chart.
  EXPECT_EQ(account::ACNTP("$P"), nullptr);
  EXPECT_EQ(account::ACNTP("@1"), nullptr);
  EXPECT_EQ(account::ACNTP("99"), nullptr);
  account::CHACNT("..");
  EXPECT_EQ(account::ACNT, account::ACCOUNTS);

  account::LOADACCOUNTS();
  account::ACNT = account::ACCOUNTS;
  account::CHACNT("zz");  // no such child: stays
  EXPECT_EQ(account::ACNT, account::ACCOUNTS);

  dir.write("acnt.a3p", chart_file(SMALL));
  account::LOADACCOUNTS();
  account::INITACACHE();
  account::CHACNT("10");
  EXPECT_EQ(account::ACNT->CODE.view(), "10");
  // ISME(a, b) holds when b is a itself or lies below it, so the order of arguments matters; an
  // unknown code gives false.
  EXPECT_TRUE(account::ISME("10", "10"));
  EXPECT_TRUE(account::ISME("10", "12"));
  EXPECT_FALSE(account::ISME("12", "10"));
  EXPECT_FALSE(account::ISME("99", "10"));
  // A code counts as unique when no account other than the given one has it.
  EXPECT_TRUE(account::UNICACNTNAME("10", account::ACNTP("10")));
  EXPECT_FALSE(account::UNICACNTNAME("10", account::ACNTP("20")));
  EXPECT_EQ(account::TOTALACNTNUM(account::ACCOUNTS), 5);
  // Three nodes, "10" with its two subaccounts, at 1565 bytes each.
  EXPECT_EQ(account::TOTALFULLACNTSIZE(account::ACNTP("10")), 3 * 1565);
}

// Both functions cut at @ and give a single blank when nothing is left. WITHOUTSPACES also joins
// runs of blanks and drops trailing ones; WITHOUTALFA keeps them.
TEST(AccountTexts, NamesWithoutKeys) {
  EXPECT_EQ(account::WITHOUTSPACES("Касса   банк@key").view(), "Касса банк");
  EXPECT_EQ(account::WITHOUTSPACES("a  ").view(), "a");
  EXPECT_EQ(account::WITHOUTALFA("@key").view(), " ");
  EXPECT_EQ(account::WITHOUTALFA("ab  @k").view(), "ab  ");
  EXPECT_EQ(account::WITHOUTSPACES("").view(), " ");
}

// Month m is bit m, so month 3 is 8 and the range 2 to 4 is 28. Month 13 leaves the set unchanged,
// and a range whose start lies after its end is empty.
TEST(AccountMonthSets, Operations) {
  using namespace account;
  std::uint16_t s = MYINCLUDE(0, 3);
  EXPECT_TRUE(MYIN(s, 3));
  EXPECT_FALSE(MYIN(s, 4));
  EXPECT_EQ(MYINCLUDE(0, 13), 0);
  EXPECT_EQ(MYRANGE(2, 4), 4 + 8 + 16);
  EXPECT_EQ(MYRANGE(5, 4), 0);
  EXPECT_TRUE(MYSUBSET(s, MYRANGE(1, 12)));
  EXPECT_FALSE(MYSUBSET(MYRANGE(1, 12), s));
  EXPECT_EQ(MYEXCLUDE(MYRANGE(1, 3), 2), 2 + 8);
  MYADDTO(s, MYRANGE(1, 1));
  EXPECT_EQ(s, 2 + 8);
}

}  // namespace
}  // namespace tov
