// Decimal text of amounts: the one rounding of money for every screen, file and report.
#pragma once

#include <string>

namespace tov {

// The fixed-point text of a value with the given decimals, rounded half away from zero on the
// shortest decimal form of the value (0.125 and 1.005 round up, as a person rounds them),
// without a minus sign when the rounded text is zero.
std::string fixed_text(double value, int decimals);
// The same right-aligned in width columns.
std::string fixed_text(double value, int width, int decimals);

}  // namespace tov
