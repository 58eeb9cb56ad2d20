// The chart's editing operations on the (headless) screen: removal is asked, refusals land in
// ERRORTEXT.
#include <gtest/gtest.h>

#include "accounts/account.h"
#include "base/cp866.h"
#include "base/fileio.h"
#include "frame/index.h"
#include "support/headless.h"
#include "support/workdir.h"
#include "ui/winmenu.h"

namespace tov {
namespace {

TEST(AccountsOnScreen, RemovalIsAskedAndRefusalsGoToErrorText) {
  testing::WorkDir dir;
  testing::HeadlessScreen screen;
  winmenu::INIT_WINMENU_UNIT();
  quick::START_UNIT();
  account::LOADACCOUNTS();
  // The test builds a chart with one account holding 5. SALDO is written directly here, so the
  // root's sum has to be set by hand too, or the removal below could not bring it back to 0.
  account::MKACNT("10");
  account::PACNT ten = account::ACNTP("10");
  ten->SALDO = 5;
  account::ACCOUNTS->SALDO = 5;
  // With false as its second argument RMACNT asks first; the scripted "n" declines and the account
  // stays.
  screen.script("\"n\"");
  account::RMACNT(ten, false);
  EXPECT_EQ(account::ACNTP("10"), ten);
  account::ACNT = ten;
  EXPECT_FALSE(account::MKACNT("11").empty());
  EXPECT_EQ(winmenu::ERRORTEXT.view(), " Сначала перенесите начальное сальдо счета на субсчет"_866);
  screen.script("<Enter>");
  account::RMACNT(ten, false);
  EXPECT_EQ(account::ACNTP("10"), nullptr);
  EXPECT_EQ(account::ACCOUNTS->SALDO, 0);
  account::UNLOADACCOUNTS();
  fio::set_fatal_io_handler(nullptr);
  // This global outlives the test, so it is cleared before the local screen goes away.
  winmenu::SCRMEMORY = nullptr;
}

}  // namespace
}  // namespace tov
