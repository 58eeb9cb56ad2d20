/*
 * Turns key symbols into values in the key slot, working only on the state the caller passes in. A
 * press goes first to the keys that ignore modifiers, then to the few Alt or Ctrl combinations,
 * and only then to the Latin or Russian typing table that RUSMODE selects. A press that yields a
 * value overwrites whatever the slot held; one that yields nothing leaves it alone. Lock and mode
 * keys flip their flags on each press, while held modifiers last until their release.
 */
#include "screen/keys.h"

#include <cstddef>

namespace tov::pcrt {

namespace {

// X key symbols the translation knows.
enum : std::uint32_t {
  XK_space = 0x20,
  XK_BackSpace = 0xFF08, XK_Tab = 0xFF09, XK_Return = 0xFF0D, XK_Escape = 0xFF1B,
  XK_Home = 0xFF50, XK_Left = 0xFF51, XK_Up = 0xFF52, XK_Right = 0xFF53, XK_Down = 0xFF54,
  XK_Prior = 0xFF55, XK_Next = 0xFF56, XK_End = 0xFF57, XK_Insert = 0xFF63, XK_Delete = 0xFFFF,
  XK_Num_Lock = 0xFF7F, XK_KP_Enter = 0xFF8D,
  XK_KP_Home = 0xFF95, XK_KP_Delete = 0xFF9F, XK_KP_Begin = 0xFF9D,
  XK_KP_Multiply = 0xFFAA, XK_KP_Add = 0xFFAB, XK_KP_Subtract = 0xFFAD, XK_KP_Divide = 0xFFAF,
  XK_F1 = 0xFFBE, XK_F10 = 0xFFC7, XK_F11 = 0xFFC8, XK_F12 = 0xFFC9,
  XK_Shift_L = 0xFFE1, XK_Control_L = 0xFFE3, XK_Control_R = 0xFFE4, XK_Caps_Lock = 0xFFE5,
  XK_Alt_L = 0xFFE9,
};

constexpr std::uint8_t F11_SEQUENCE[12] = {250, 254, 240, 241, 242, 243, 244, 245, 248, 249, 246, 247};

// Keypad keys FF95..FF9F (KP_Home, KP_Left, KP_Up, KP_Right, KP_Down, KP_Prior, KP_Next, KP_End,
// KP_Begin, KP_Insert, KP_Delete): the digit with Num Lock, else the scan code of the cursor key.
struct KeypadKey {
  std::uint8_t digit;
  std::uint8_t scan;
};
constexpr KeypadKey KEYPAD[11] = {
    {'7', 0x47}, {'4', 0x4B}, {'8', 0x48}, {'6', 0x4D}, {'2', 0x50}, {'9', 0x49},
    {'3', 0x51}, {'1', 0x4F}, {'5', 0}, {'0', 0x52}, {'.', 0x53},
};

// Keys that act in every modifier state. Returns false when the symbol is not one of them.
bool press_common(KeyboardState& s, std::uint32_t sym) {
  switch (sym) {
    case XK_space: s.FRK = 32; return true;
    case XK_BackSpace: s.FRK = 8; return true;
    case XK_Tab: s.FRK = 9; return true;
    case XK_Return:
    case XK_KP_Enter: s.FRK = 13; return true;
    case XK_Escape: s.FRK = 27; return true;
    case XK_Home: s.FRK = extended(0x47); return true;
    case XK_Left: s.FRK = extended(0x4B); return true;
    case XK_Up: s.FRK = extended(0x48); return true;
    case XK_Right: s.FRK = extended(0x4D); return true;
    case XK_Down: s.FRK = extended(0x50); return true;
    case XK_Prior: s.FRK = extended(0x49); return true;
    case XK_Next: s.FRK = extended(0x51); return true;
    case XK_End: s.FRK = extended(0x4F); return true;
    case XK_Insert: s.FRK = extended(0x52); return true;
    case XK_Delete: s.FRK = extended(0x53); return true;
    case XK_F11:
      // F11N must stay within 0..11, as it indexes the table unchecked; the remainder wraps the
      // twelfth press back to the first code.
      s.FRK = F11_SEQUENCE[s.F11N];
      s.F11N = (s.F11N + 1) % 12;
      return true;
    case XK_F12:
    // The right Control key only switches the typing mode and does not set CtrlPressed, so it
    // makes no Ctrl combinations.
    case XK_Control_R: s.RUSMODE = !s.RUSMODE; return true;
    case XK_Num_Lock: s.NUMLOCK = !s.NUMLOCK; return true;
    case XK_Caps_Lock: s.CAPSLOCK = !s.CAPSLOCK; return true;
    case XK_Shift_L: s.ShiftPressed = 1; return true;
    case XK_Control_L: s.CtrlPressed = 1; return true;
    case XK_Alt_L: s.AltPressed = 1; return true;
    case XK_KP_Multiply: s.FRK = '*'; return true;
    case XK_KP_Add: s.FRK = '+'; return true;
    case XK_KP_Subtract: s.FRK = '-'; return true;
    case XK_KP_Divide: s.FRK = '/'; return true;
    default: break;
  }
  // The symbols of F1 to F10 are consecutive, and so are their scan codes: F10 gives 0x3B + 9 =
  // 0x44, stored as 0x440000.
  if (sym >= XK_F1 && sym <= XK_F10) {
    s.FRK = extended(0x3B + (sym - XK_F1));
    return true;
  }
  if (sym >= XK_KP_Home && sym <= XK_KP_Delete) {
    const KeypadKey& k = KEYPAD[sym - XK_KP_Home];
    // KP_Begin gives its digit even without Num Lock, since its scan code is 0 and extended(0)
    // would look like an empty slot. KP_Left, at index 1, gives '4' with Num Lock and 0x4B0000
    // without.
    if (sym == XK_KP_Begin || s.NUMLOCK) {
      s.FRK = k.digit;
    } else {
      s.FRK = extended(k.scan);
    }
    return true;
  }
  return false;
}

// The US layout with Shift and Caps Lock; 0 for a key that types nothing.
std::uint8_t latin(const KeyboardState& s, std::uint32_t sym) {
  // The two strings run in parallel, so an edit to one needs the same position changed in the
  // other: '2' and '@' both stand at index 7.
  static constexpr char FROM[] = "',-./0123456789;=[\\]`";
  static constexpr char SHIFTED[] = "\"<_>?)!@#$%^&*(:+{|}~";
  if (sym >= 'a' && sym <= 'z') {
    // Shift and Caps Lock cancel each other out for letters; the signs below follow Shift alone.
    bool upper = (s.ShiftPressed != 0) != (s.CAPSLOCK != 0);
    return static_cast<std::uint8_t>(upper ? sym - 'a' + 'A' : sym);
  }
  for (std::size_t i = 0; FROM[i]; ++i) {
    if (sym == static_cast<unsigned char>(FROM[i])) {
      return static_cast<std::uint8_t>(s.ShiftPressed ? SHIFTED[i] : FROM[i]);
    }
  }
  return 0;
}

// One key with its codes in the two Russian layouts, plain and shifted. Where caps is set, Caps
// Lock swaps plain and shifted: in the jcuk columns 'a' gives 148 with Caps Lock alone, and 228
// again with Shift added.
struct RussianKey {
  char key;
  std::uint8_t jcuk, jcuk_shift, qwer, qwer_shift;
  bool caps;
};
constexpr RussianKey RUSSIAN[] = {
    {'\'', 237, 157, 234, 154, 1}, {',', 161, 129, 236, 156, 1}, {'.', 238, 158, 166, 134, 1},
    {'/', 46, 44, 46, 44, 1},      {'2', 50, 34, 50, 34, 0},     {'4', 52, 59, 52, 59, 0},
    {'6', 54, 58, 54, 58, 0},      {'7', 55, 63, 55, 63, 0},     {';', 166, 134, 231, 151, 1},
    {'[', 229, 149, 232, 152, 1},  {'\\', 92, 47, 92, 47, 1},    {']', 234, 154, 233, 153, 1},
    {'`', 241, 240, 241, 240, 1},  {'a', 228, 148, 160, 128, 1}, {'b', 168, 136, 161, 129, 1},
    {'c', 225, 145, 230, 150, 1},  {'d', 162, 130, 164, 132, 1}, {'e', 227, 147, 165, 133, 1},
    {'f', 160, 128, 228, 148, 1},  {'g', 175, 143, 163, 131, 1}, {'h', 224, 144, 229, 149, 1},
    {'i', 232, 152, 168, 136, 1},  {'j', 174, 142, 169, 137, 1}, {'k', 171, 139, 170, 138, 1},
    {'l', 164, 132, 171, 139, 1},  {'m', 236, 156, 172, 140, 1}, {'n', 226, 146, 173, 141, 1},
    {'o', 233, 153, 174, 142, 1},  {'p', 167, 135, 175, 143, 1}, {'q', 169, 137, 239, 159, 1},
    {'r', 170, 138, 224, 144, 1},  {'s', 235, 155, 225, 145, 1}, {'t', 165, 133, 226, 146, 1},
    {'u', 163, 131, 227, 147, 1},  {'v', 172, 140, 237, 157, 1}, {'w', 230, 150, 162, 130, 1},
    {'x', 231, 151, 238, 158, 1},  {'y', 173, 141, 235, 155, 1}, {'z', 239, 159, 167, 135, 1},
};

std::uint8_t russian(const KeyboardState& s, std::uint32_t sym) {
  for (const RussianKey& k : RUSSIAN) {
    if (sym != static_cast<unsigned char>(k.key)) continue;
    bool shift = s.ShiftPressed != 0;
    if (k.caps && s.CAPSLOCK) shift = !shift;
    if (s.QWER) return shift ? k.qwer_shift : k.qwer;
    return shift ? k.jcuk_shift : k.jcuk;
  }
  // 0, 1, 3, 5, 8, 9, - and = type as in Latin mode, with Shift and without Caps Lock.
  static constexpr char AS_LATIN[] = "0135890-=";
  for (std::size_t i = 0; AS_LATIN[i]; ++i) {
    if (sym == static_cast<unsigned char>(AS_LATIN[i])) {
      KeyboardState plain = s;
      plain.CAPSLOCK = 0;
      return latin(plain, sym);
    }
  }
  return 0;
}

}  // namespace

void PressKeyProcedure(KeyboardState& s, std::uint32_t sym) {
  if (press_common(s, sym)) return;
  // Held Alt is tested before Ctrl and ends the translation either way, so a combination without a
  // code here leaves the slot as it was and types no letter.
  if (s.AltPressed) {
    // Alt-1 to Alt-9 run from 0xE8 to 0xF0. Zero comes before '1' in the character set but follows
    // '9' here, so it needs its own line.
    if (sym >= '1' && sym <= '9') s.FRK = extended(0xE8 + (sym - '1'));
    if (sym == '0') s.FRK = extended(0xF1);
    if (sym == 'x') s.FRK = extended(0xAD);
    return;
  }
  if (s.CtrlPressed) {
    if (sym == 'y') s.FRK = 25;
    return;
  }
  std::uint8_t c = s.RUSMODE ? russian(s, sym) : latin(s, sym);
  // A key that types nothing must not store its 0, which would erase a key still waiting to be
  // read.
  if (c != 0) s.FRK = c;
}

void ReleaseKeyProcedure(KeyboardState& s, std::uint32_t sym) {
  // press_common only ever sets these flags, so without the release a modifier would stay held for
  // all later keys.
  if (sym == XK_Shift_L) s.ShiftPressed = 0;
  if (sym == XK_Control_L) s.CtrlPressed = 0;
  if (sym == XK_Alt_L) s.AltPressed = 0;
}

}  // namespace tov::pcrt
