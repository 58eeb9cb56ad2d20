// Mouse pointer, picture-code table and the vertical layout offsets of the screens.
#pragma once

#include <cstdint>

namespace tov::intmouse {

// Vertical layout offsets that screens add to their row positions.
extern std::int16_t V_D;  // initially -2; 1 while the editor runs in full-height mode
extern std::int16_t V_U;  // initially 4

}  // namespace tov::intmouse
