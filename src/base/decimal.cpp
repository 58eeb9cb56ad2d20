#include "base/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tov {

namespace {

// Adds one to a string of decimal digits.
void increment_digits(std::string& d) {
  for (std::size_t i = d.size(); i-- > 0;) {
    if (d[i] != '9') {
      ++d[i];
      return;
    }
    d[i] = '0';
  }
  d.insert(d.begin(), '1');
}

}  // namespace

std::string fixed_text(double value, int decimals) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (decimals < 0) decimals = 0;
  if (decimals > 40) decimals = 40;
  // The shortest decimal form that reads back as the same double: the digits the value was
  // typed or computed with, so that halves round the way a person rounds them.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, res.ptr - buf);
  bool negative = sci[0] == '-';
  if (negative) sci.remove_prefix(1);
  std::size_t e_pos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_pos))
    if (c != '.') digits += c;
  int point = std::atoi(std::string(sci.substr(e_pos + 1)).c_str()) + 1;  // digits before the point
  if (point <= 0) {
    digits.insert(0, static_cast<std::size_t>(1 - point), '0');
    point = 1;
  }
  std::size_t keep = static_cast<std::size_t>(point + decimals);
  if (digits.size() < keep + 1) digits.append(keep + 1 - digits.size(), '0');
  bool round_up = digits[keep] >= '5';
  digits.resize(keep);
  if (round_up) increment_digits(digits);
  std::string whole = digits.substr(0, digits.size() - decimals);
  std::string fraction = digits.substr(digits.size() - decimals);
  std::size_t nz = whole.find_first_not_of('0');
  whole = nz == std::string::npos ? "0" : whole.substr(nz);
  bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
  std::string r = negative && !zero ? "-" + whole : whole;
  if (decimals > 0) r += "." + fraction;
  return r;
}

std::string fixed_text(double value, int width, int decimals) {
  std::string r = fixed_text(value, decimals);
  if (width > 0 && r.size() < static_cast<std::size_t>(width)) r.insert(0, width - r.size(), ' ');
  return r;
}

}  // namespace tov
