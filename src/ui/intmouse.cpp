#include "ui/intmouse.h"

namespace tov::intmouse {

std::int16_t V_D = -2;
std::int16_t V_U = 4;

}  // namespace tov::intmouse
