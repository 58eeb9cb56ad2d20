// Keyboard and mouse through the polls of the headless device, scripts, and the end of a run.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "accounts/account.h"
#include "base/exit.h"
#include "rules/rulesu.h"
#include "screen/echo.h"
#include "support/headless.h"
#include "support/workdir.h"

namespace tov::pcrt {
namespace {

using testing::HeadlessScreen;

// Raw events or scripts are queued on a headless device, XCHECKER takes them in poll by poll, and
// the tests compare what the program's own calls then report: key slot, modifiers, mouse and
// clock. The echo screen serves where typed text must become visible cells. The last tests cover
// the ways a run ends, with the exit hook turned into an exception so that the test process
// survives.
constexpr std::uint32_t Up = 0xFF52, Down = 0xFF54, F1 = 0xFFBE, Alt_L = 0xFFE9;

RawEvent key(RawEvent::Kind kind, std::uint32_t sym) {
  RawEvent e;
  e.kind = kind;
  e.keysym = sym;
  return e;
}

TEST(Input, KeySlotHoldsTheLastKeyOfAPoll) {
  HeadlessScreen s;
  EXPECT_EQ(READKEY(), 0);  // empty slot: 0 at once
  s.device.push_batch({key(RawEvent::KeyDown, Up), key(RawEvent::KeyDown, Down)});
  XCHECKER();
  ASSERT_TRUE(KEYPRESSED());
  // Down is 128 + 80 = 208. Up would have given 200, so the later key of the batch replaced the
  // earlier one.
  EXPECT_EQ(KEYCODE(), 208);
  EXPECT_FALSE(KEYPRESSED());
  s.device.push_key(F1);
  XCHECKER();
  // Read singly, an extended key takes two calls, 0 and then 59; the third call finds the slot
  // empty. KEYCODE folds the pair into 128 + 59 = 187.
  EXPECT_EQ(READKEY(), 0);
  EXPECT_EQ(READKEY(), 59);
  EXPECT_EQ(READKEY(), 0);
  s.device.push_key(F1);
  s.poll_all();
  EXPECT_EQ(KEYCODE(), 187);
}

TEST(Input, AltDigitAndTheSameCodeAsARussianLetter) {
  HeadlessScreen s;
  s.device.push_key_with(Alt_L, '1');
  // Two polls bring in Alt and the digit while the release of Alt is still queued, so the modifier
  // reads as held.
  XCHECKER();
  XCHECKER();
  EXPECT_TRUE(ISALTPRESSED());
  EXPECT_EQ(KEYCODE(), 232);
  s.poll_all();
  EXPECT_FALSE(ISALTPRESSED());
  // In code page 866 this letter is also 232, so only ISALTPRESSED tells it from Alt-1.
  s.script("\"ш\"");
  s.poll_all();
  EXPECT_EQ(KEYCODE(), 232);
  EXPECT_FALSE(ISALTPRESSED());
  EXPECT_FALSE(ISSHIFTPRESSED());
}

TEST(Input, ClicksShowForOnePollAndCancelInOne) {
  HeadlessScreen s;
  s.device.push_click(10, 5);
  XCHECKER();
  EXPECT_EQ(PBUTTONSTATE(), 1);
  EXPECT_EQ(PMOUSEX(), 10);
  EXPECT_EQ(PMOUSEY(), 5);
  XCHECKER();  // the release
  EXPECT_EQ(PBUTTONSTATE(), 0);
  XCHECKER();
  EXPECT_EQ(PBUTTONSTATE(), 0);
  // A press and its release in one poll cancel out.
  RawEvent down;
  down.kind = RawEvent::ButtonDown;
  RawEvent up = down;
  up.kind = RawEvent::ButtonUp;
  s.device.push_batch({down, up});
  XCHECKER();
  EXPECT_EQ(PBUTTONSTATE(), 0);
  // Pointer positions outside the window stay inside the cells.
  RawEvent far;
  far.kind = RawEvent::PointerMove;
  far.x = 5000;
  far.y = -40;
  s.device.push(far);
  XCHECKER();
  EXPECT_EQ(PMOUSEX(), 80);
  EXPECT_EQ(PMOUSEY(), 1);
}

TEST(Input, ScriptTypesCyrillicInBothLayoutsThroughTheProgramsSwitch) {
  for (bool qwer : {false, true}) {
    HeadlessScreen s;
    if (qwer) SET_QWER();
    echo_open();
    s.script("\"Касса 2024, Ёж; ЩЇ·\" <Enter> <F1> <Alt-0> <Alt-X> <Ctrl-Y> <Shift-Tab> <click 3 4>");
    while (!s.device.queue_empty()) echo_step();
    echo_step();
    EXPECT_EQ(HeadlessScreen::text(1, 1, 19), "Касса 2024, Ёж; ЩЇ·");
    // Alt-0 is 0xF1 = 241 and Alt-X is 0xAD = 173, both marked A; Ctrl-Y is 25, marked C.
    // Shift-Tab arrives as a plain Tab, 9.
    EXPECT_EQ(HeadlessScreen::text(1, 2, 30), "[187][A241][A173][C25][9](3,4)");
  }
}

TEST(Input, WaitPassesVirtualTimeWithoutInput) {
  HeadlessScreen s;
  s.script("<wait 1800> \"a\"");
  const std::int32_t t0 = PTICKS();
  int polls = 0;
  while (!KEYPRESSED()) {
    XCHECKER();
    ++polls;
  }
  // A tick is 18 ms of virtual time and a poll 10 ms, so 1800 ms make 100 ticks and 180 polls.
  EXPECT_GE(PTICKS() - t0, 100);
  EXPECT_GE(polls, 180);
  EXPECT_EQ(READKEY(), 'a');
}

TEST(Input, ScriptErrorsAreReported) {
  HeadlessScreen s;
  for (const char* bad : {"<Nope>", "\"open", "<click 81 1>", "<wait x>", "<key NoSuchKeyName>", "bare"}) {
    std::string error;
    EXPECT_FALSE(queue_script(s.device, bad, std::cout, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  // A refused script leaves no events behind.
  EXPECT_TRUE(s.device.queue_empty());
}

TEST(Input, SnapAndAttrsPrintTheScreen) {
  HeadlessScreen s;
  echo_open();
  s.script("# a comment line\n\"ok\" <snap> <attrs>");
  while (!s.device.queue_empty()) echo_step();
  const std::string out = s.output();
  EXPECT_NE(out.find("--- snap 1\nok   "), std::string::npos);
  // Attributes print as two hex digits a cell, background first: 17 is colour 7 on 1. Both dumps
  // share one counter.
  EXPECT_NE(out.find("--- snap 2\n1717"), std::string::npos);
}

TEST(Input, TheEndOfTheScriptEndsTheRunLikeALostDisplay) {
  testing::WorkDir wd;
  HeadlessScreen s;
  SET_EEE_ADR();
  set_exit_hook(throw_on_exit);
  s.device.set_end_when_empty(true);
  s.device.push_key('a');
  // These two polls use up the key's events; the third finds the queue empty and ends the run.
  XCHECKER();
  XCHECKER();
  try {
    XCHECKER();
    FAIL() << "the run did not end";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, EXIT_NORMAL);
  }
  set_exit_hook(nullptr);
}

TEST(Input, ADestroyedWindowEndsThroughTheSameDialogue) {
  HeadlessScreen s;
  // Static, so that the handler can count without a capture; the reset below keeps repeated runs
  // independent.
  static int calls = 0;
  calls = 0;
  SET_ERROR_HANDLER([] { ++calls; });
  RawEvent e;
  e.kind = RawEvent::Destroyed;
  s.device.push(e);
  XCHECKER();
  EXPECT_EQ(calls, 1);
}

TEST(Input, HeadlessRunnerPrintsSnapsAndWritesPng) {
  testing::WorkDir wd;
  wd.write("s.txt", "<wait 3000> <snap> <png " + wd.file("s.png") + "> <Alt-X>\n");
  auto r = testing::run_command(testing::binary("tovrk-headless") + " " + wd.path() + " " +
                                wd.file("s.txt") + " </dev/null");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--- snap 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Документы"), std::string::npos) << r.out;
  EXPECT_TRUE(wd.has("s.png"));
  auto bad = testing::run_command(testing::binary("tovrk-headless") + " " + wd.path() + " /nonexistent 2>&1");
  EXPECT_EQ(bad.status, 1);
}

}  // namespace
}  // namespace tov::pcrt

namespace tov::pcrt {
namespace {

// The console dialogue of a lost display: a question until Y or N, the end of input as N.
TEST(LostDisplay, AsksAboutUnsavedChangesOnTheConsole) {
  testing::WorkDir wd;
  testing::HeadlessScreen s;
  rulesu::RULESU_CHANGEFLAG = true;
  account::ACNT_CHANGEFLAG = true;
  std::istringstream answers("x\nn\n");  // then the end of input for the second question
  // The old buffer must go back before answers is destroyed, or std::cin would point to a dead
  // buffer.
  std::streambuf* old = std::cin.rdbuf(answers.rdbuf());
  set_exit_hook(throw_on_exit);
  ::testing::internal::CaptureStdout();
  int status = -1;
  try {
    DISPLAY_LOST();
  } catch (const ProgramExit& e) {
    status = e.status;
  }
  const std::string out = ::testing::internal::GetCapturedStdout();
  std::cin.rdbuf(old);
  set_exit_hook(nullptr);
  EXPECT_EQ(status, EXIT_NORMAL);
  const std::string q = "There are changes in cas.rul. Save (Y/N)? ";
  // The x is no answer, so the same question comes twice in a row before n settles it.
  EXPECT_EQ(out.find(q + q), 0u) << out;
  EXPECT_NE(out.find("There are changes in acnt.a3p. Save (Y/N)? "), std::string::npos);
  EXPECT_EQ(out.find("Saving"), std::string::npos);
  // These flags are global and would otherwise make later tests see unsaved changes.
  rulesu::RULESU_CHANGEFLAG = false;
  account::ACNT_CHANGEFLAG = false;
}

}  // namespace
}  // namespace tov::pcrt
