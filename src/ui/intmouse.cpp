/*
 * Resets two layout offsets to their starting values and holds the button tiles.
 */
#include "ui/intmouse.h"

namespace tov::intmouse {

std::int16_t V_D = -2;
std::int16_t V_U = 4;

const std::uint8_t BUTTON_PICTURES[13][8] = {
#include "screen/pictures.inc"
};

void INIT_INTMOUSE_UNIT() {
  V_D = -2;
  V_U = 4;
}

}  // namespace tov::intmouse
