// The operation commands on the (headless) screen: questions are asked, refusals land in
// ERRORTEXT, messages wait for Esc.
#include <gtest/gtest.h>

#include "base/cp866.h"
#include "base/exit.h"
#include "base/fileio.h"
#include "frame/optflags.h"
#include "operations/doc.h"
#include "support/headless.h"
#include "support/workdir.h"
#include "ui/winmenu.h"

namespace tov {
namespace {

// The two operations fall on different days, which is what makes the exchange test end in a
// refusal.
std::string two_ops() {
  std::string out;
  unsigned char image[doc::DOC_SIZE];
  for (int day : {1, 2}) {
    doc::DOCTYPE d;
    d.DAY = static_cast<std::int8_t>(day);
    doc::encode_doc(d, image);
    out.append(reinterpret_cast<const char*>(image), doc::DOC_SIZE);
  }
  return out;
}

// Each test starts with a two-operation March 2002 loaded. The file has to be written before
// LOADDOC reads it, and LD then stands at 3, one past the last operation.
class OperationsOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    winmenu::INIT_WINMENU_UNIT();
    optflags::G.YEAR = 2002;
    optflags::G.CURMONTH = 3;
    doc::INIT_DOC_UNIT();
    dir.write("200203.f3p", two_ops());
    doc::LOADDOC(3);
  }
  void TearDown() override {
    // These settings are globals that outlive the fixture, so they are reset before its directory
    // and screen are destroyed.
    doc::LOADDOC(0);
    fio::set_fatal_io_handler(nullptr);
    winmenu::SCRMEMORY = nullptr;
  }
  testing::WorkDir dir;
  testing::HeadlessScreen screen;
};

TEST_F(OperationsOnScreen, DeletionIsAskedFirst) {
  optflags::G.CURDOC = 1;
  // Answering "n" must leave both the change flag and the count as they were.
  screen.script("\"n\"");
  doc::DELD();
  EXPECT_FALSE(doc::CHANGEFLAG);
  EXPECT_EQ(doc::LD, 3);
  screen.script("<Enter>");  // the answer stands on yes
  doc::DELD();
  EXPECT_TRUE(doc::CHANGEFLAG);
  EXPECT_EQ(doc::LD, 2);
}

TEST_F(OperationsOnScreen, RefusalsGoToErrorText) {
  optflags::G.CURDOC = 1;
  doc::EXCHANGED();
  EXPECT_EQ(winmenu::ERRORTEXT.view(),
            " Нельзя пеpеставить опеpации, так как следующая опеpация имеет дpугую дату"_866);
}

TEST_F(OperationsOnScreen, AMessageWaitsForEsc) {
  doc::DOCTYPE d;
  d.DAY = 7;
  // Numbers 2 to 255 of day 7 are used up both in the table and as files on disk, so none is left
  // to hand out and the message appears.
  for (int n = 2; n <= 255; ++n) doc::DFN_ARR[7][static_cast<std::size_t>(n)] = 1;
  for (int n = 2; n <= 255; ++n) dir.write(doc::DFN_NAME(3, 7, n), "x");
  screen.script("<Esc>");
  EXPECT_FALSE(doc::take_document_number(d));
  EXPECT_EQ(winmenu::EVENT.key, 27);  // the message took the Esc
}

}  // namespace
}  // namespace tov
