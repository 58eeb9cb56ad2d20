// Main menu and desktop; the working year and the enterprise label.
#pragma once

#include "base/shortstring.h"

namespace tov::mmenu {

extern ShortString<4> YEARSTRING_;  // the working year as text, prefix of operation file names
extern ShortString<28> E_LABEL;     // enterprise label from tov.lbl
extern bool NOINITFLAG;             // true until the first main-menu pass has loaded the data

// Sets the working year from the newest operation file (or today's year, at least 1993) and
// deletes the form profiles (*.prf).
void DETECT_YEAR();
// Reads the enterprise label from tov.lbl.
void DETECT_LABEL();

}  // namespace tov::mmenu
