#include "frame/mmenu.h"

#include <charconv>
#include <string>

#include "base/clock.h"
#include "base/fileio.h"
#include "frame/optflags.h"

namespace tov::mmenu {

ShortString<4> YEARSTRING_;
ShortString<28> E_LABEL;
bool NOINITFLAG = true;

namespace {
constexpr int PLACE_LABEL_CLOSE = 1000002;

// The year of an operation file name: its first four characters as a decimal number.
bool year_of_name(const std::string& name, int& year) {
  if (name.size() < 4) return false;
  auto r = std::from_chars(name.data(), name.data() + 4, year);
  return r.ec == std::errc() && r.ptr == name.data() + 4;
}
}  // namespace

void DETECT_YEAR() {
  int today = clock::today().year;
  if (today < 1993) today = 1993;
  const std::string dir = optflags::WORKDIRNAME.str();
  int largest = 0;
  for (const auto& name : fio::list_files(dir, "*.f3p")) {
    int y;
    if (year_of_name(name, y) && y > largest) largest = y;
  }
  optflags::G.YEAR = static_cast<std::int16_t>(largest > 0 ? largest : today);
  YEARSTRING_ = std::to_string(optflags::G.YEAR);
  for (const auto& name : fio::list_files(dir, "*.prf")) {
    fio::remove_file(dir + name);
    fio::clear_error();  // a profile that cannot be deleted is left alone
  }
}

void DETECT_LABEL() {
  E_LABEL.clear();
  std::vector<std::string> lines;
  if (!fio::read_lines(optflags::workfile("tov.lbl"), lines)) {
    fio::clear_error();
    return;
  }
  std::string label = lines.empty() ? std::string() : lines[0].substr(0, 28);
  label += ' ';
  E_LABEL = label;  // cut to 28 again
  fio::io_check(PLACE_LABEL_CLOSE);
}

}  // namespace tov::mmenu
