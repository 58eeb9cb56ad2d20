// Key translation: a pure function from a raw key event and the keyboard state to the key slot.
// The X server is asked only for the unshifted symbol of each key; Shift, Caps Lock, Num Lock,
// Latin/Russian typing and the two Russian layouts are handled here.
#pragma once

#include <cstdint>

namespace tov::pcrt {

struct KeyboardState {
  std::uint32_t FRK = 0;          // key slot: 0 empty, 1..255 a character, scan << 16 extended
  std::int32_t ShiftPressed = 0;  // left Shift, left Control, left Alt held
  std::int32_t CtrlPressed = 0;
  std::int32_t AltPressed = 0;
  std::int32_t CAPSLOCK = 0;
  std::int32_t NUMLOCK = 0;
  std::int32_t RUSMODE = 0;       // 1: letter keys type Russian
  std::int32_t JCUK = 1;          // ЙЦУКЕН layout
  std::int32_t QWER = 0;          // ЯВЕРТЫ layout
  std::int32_t F11N = 0;          // position in the F11 sequence
};

// A key press with the key's unshifted symbol.
void PressKeyProcedure(KeyboardState& state, std::uint32_t keysym);
// A key release: only the left modifiers are released.
void ReleaseKeyProcedure(KeyboardState& state, std::uint32_t keysym);

// The slot value of an extended key.
constexpr std::uint32_t extended(std::uint32_t scan) { return scan << 16; }

}  // namespace tov::pcrt
