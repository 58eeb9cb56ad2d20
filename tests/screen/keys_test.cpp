// Key translation, as a pure function of the key symbol and the keyboard state.
#include <gtest/gtest.h>

#include "screen/keys.h"

namespace tov::pcrt {
namespace {

constexpr std::uint32_t Shift_L = 0xFFE1, Control_L = 0xFFE3, Control_R = 0xFFE4, Alt_L = 0xFFE9,
                        Alt_R = 0xFFEA, Caps = 0xFFE5, NumLock = 0xFF7F, F1 = 0xFFBE, F11 = 0xFFC8,
                        F12 = 0xFFC9, Escape = 0xFF1B, Up = 0xFF52, Down = 0xFF54,
                        KP_Begin = 0xFF9D, KP_Home = 0xFF95, KP_Delete = 0xFF9F;

std::uint32_t press(KeyboardState& s, std::uint32_t sym) {
  s.FRK = 0;
  PressKeyProcedure(s, sym);
  return s.FRK;
}

// Types one key with the given modifiers held.
std::uint32_t type(KeyboardState s, std::uint32_t sym, bool shift = false) {
  if (shift) PressKeyProcedure(s, Shift_L);
  return press(s, sym);
}

TEST(Keys, LatinLayoutWithShiftAndCapsLock) {
  KeyboardState s;
  struct Case {
    std::uint32_t sym;
    bool shift, caps;
    std::uint32_t slot;
  };
  const Case cases[] = {
      {'a', false, false, 'a'}, {'a', true, false, 'A'}, {'a', false, true, 'A'},
      {'a', true, true, 'a'},   {'1', false, true, '1'}, {'1', true, true, '!'},
      {'2', true, false, '@'},  {'\'', true, false, '"'}, {'\\', true, false, '|'},
      {'`', true, false, '~'},  {'/', true, true, '?'},  {'=', true, false, '+'},
  };
  for (const Case& c : cases) {
    KeyboardState t = s;
    t.CAPSLOCK = c.caps;
    EXPECT_EQ(type(t, c.sym, c.shift), c.slot) << "key " << char(c.sym) << " shift " << c.shift << " caps " << c.caps;
  }
}

TEST(Keys, RussianLayoutsAndCapsLock) {
  KeyboardState jcuk;
  jcuk.RUSMODE = 1;
  KeyboardState qwer = jcuk;
  qwer.JCUK = 0;
  qwer.QWER = 1;
  EXPECT_EQ(type(jcuk, 'i'), 232u);          // ш
  EXPECT_EQ(type(jcuk, 'q', true), 137u);    // Й
  EXPECT_EQ(type(qwer, 'q'), 239u);          // я
  EXPECT_EQ(type(qwer, 'a', true), 128u);    // А
  EXPECT_EQ(type(jcuk, '`', true), 240u);    // Ё
  EXPECT_EQ(type(jcuk, '2', true), 34u);     // "
  EXPECT_EQ(type(jcuk, '-', true), '_');     // as in Latin mode
  KeyboardState caps = jcuk;
  caps.CAPSLOCK = 1;
  EXPECT_EQ(type(caps, '/'), ',' + 0u);      // Caps inverts Shift on the slash
  EXPECT_EQ(type(caps, '2'), '2' + 0u);      // and leaves the digits alone
  EXPECT_EQ(type(caps, 'f'), 128u);          // А
  EXPECT_EQ(type(caps, '1', true), '!' + 0u);
}

TEST(Keys, KeysNoTableKnowsTypeNothing) {
  KeyboardState s;
  s.FRK = 7;  // a key not read yet stays
  PressKeyProcedure(s, 0xFFEA);      // Alt_R
  PressKeyProcedure(s, 0x1000430);   // a Unicode Cyrillic key symbol
  PressKeyProcedure(s, 0x6C1);       // an old Cyrillic key symbol
  PressKeyProcedure(s, 'A');         // not an unshifted symbol
  EXPECT_EQ(s.FRK, 7u);
  s.RUSMODE = 1;
  PressKeyProcedure(s, '!');
  EXPECT_EQ(s.FRK, 7u);
  (void)Alt_R;
}

TEST(Keys, AltAndCtrlCombinations) {
  KeyboardState s;
  PressKeyProcedure(s, Alt_L);
  EXPECT_EQ(press(s, '1'), extended(0xE8));
  EXPECT_EQ(press(s, '9'), extended(0xF0));
  EXPECT_EQ(press(s, '0'), extended(0xF1));
  EXPECT_EQ(press(s, 'x'), extended(0xAD));
  EXPECT_EQ(press(s, 'a'), 0u);  // Alt+a gives nothing
  EXPECT_EQ(press(s, Escape), 27u);
  ReleaseKeyProcedure(s, Alt_L);
  EXPECT_EQ(s.AltPressed, 0);
  PressKeyProcedure(s, Control_L);
  EXPECT_EQ(press(s, 'y'), 25u);
  EXPECT_EQ(press(s, 'a'), 0u);
  EXPECT_EQ(press(s, Escape), 27u);  // Esc works with every modifier
  ReleaseKeyProcedure(s, Control_L);
  PressKeyProcedure(s, Control_R);  // the right Control is no Control: it switches typing
  EXPECT_EQ(s.CtrlPressed, 0);
  EXPECT_EQ(s.RUSMODE, 1);
}

TEST(Keys, TypingModeSwitchesAndLocks) {
  KeyboardState s;
  PressKeyProcedure(s, F12);
  EXPECT_EQ(s.RUSMODE, 1);
  PressKeyProcedure(s, F12);
  EXPECT_EQ(s.RUSMODE, 0);
  PressKeyProcedure(s, Caps);
  EXPECT_EQ(s.CAPSLOCK, 1);
  // Keypad: digits with Num Lock, cursor keys without; Begin types 5 either way.
  EXPECT_EQ(press(s, KP_Home), extended(0x47));
  EXPECT_EQ(press(s, KP_Delete), extended(0x53));
  EXPECT_EQ(press(s, KP_Begin), '5' + 0u);
  PressKeyProcedure(s, NumLock);
  EXPECT_EQ(press(s, KP_Home), '7' + 0u);
  EXPECT_EQ(press(s, KP_Delete), '.' + 0u);
  EXPECT_EQ(press(s, KP_Begin), '5' + 0u);
  EXPECT_EQ(press(s, F1), extended(0x3B));
  EXPECT_EQ(press(s, Up), extended(0x48));
  EXPECT_EQ(press(s, Down), extended(0x50));
}

TEST(Keys, F11SequenceRepeatsAfterTwelve) {
  KeyboardState s;
  const std::uint32_t expected[] = {250, 254, 240, 241, 242, 243, 244, 245, 248, 249, 246, 247, 250};
  s.AltPressed = 1;  // every modifier state
  for (std::uint32_t code : expected) EXPECT_EQ(press(s, F11), code);
}

}  // namespace
}  // namespace tov::pcrt
