// Start-up indexing of the operation files of the working year.
#pragma once

#include <string_view>

namespace tov::uni {
extern bool OPINDEXEDFLAG;
void INIT_UNI_UNIT();
// The month of an operation file of the working year (YYYYMM.f3p, MM 01..12), or 0.
int month_of_file(std::string_view name);
}  // namespace tov::uni
