// The string, number and file helpers of the toolkit.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/cp866.h"
#include "base/decimal.h"
#include "frame/optflags.h"
#include "ui/winmenu.h"

namespace tov::winmenu {

namespace {

// Only the space character counts as blank, so a tab or a zero byte at the end keeps its place. A
// string of blanks gives 0, which is how EMPTYS recognises it.
std::size_t length_without_trailing_blanks(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

std::string cut255(std::string s) {
  if (s.size() > 255) s.resize(255);
  return s;
}

}  // namespace

// Changes a to z only: bytes from 128 up, the Cyrillic letters of CP866 among them, pass through,
// so EQSTRLAT ignores case for Latin letters alone.
std::string UPCASESTR(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

char LOCASE(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EQSTRLAT(std::string_view a, std::string_view b) { return UPCASESTR(a) == UPCASESTR(b); }

// Trailing blanks do not count, so "AB  " equals "AB", but case does. A blank or empty argument
// equals nothing, not even another blank one.
bool EQSTR(std::string_view a, std::string_view b) {
  std::size_t la = length_without_trailing_blanks(a), lb = length_without_trailing_blanks(b);
  if (la == 0 || lb == 0) return false;
  if (a[0] != b[0]) return false;
  return a.substr(0, la) == b.substr(0, lb);
}

bool GTS(std::string_view a, std::string_view b) {
  if (a.empty()) return false;
  if (b.empty()) return true;
  std::size_t n = a.size() > b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A missing byte counts as 0, so "AB" is greater than "A". The unsigned cast puts bytes from
    // 128 up after ASCII; as signed chars they could compare as negative.
    unsigned ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    unsigned cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    if (ca != cb) return ca > cb;
  }
  return false;
}

// Completes a number that ends in a bare point: "-12." becomes "-12.0". Anything else, such as
// "1.2." or "A.", comes back unchanged.
std::string VPPP(std::string_view s) {
  if (s.empty() || s.back() != '.') return std::string(s);
  std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  for (; i + 1 < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return std::string(s);
  return cut255(std::string(s) + "0");
}

ShortString<20> ALIGNSTR(std::string_view s, std::int32_t width) {
  std::string r(s);
  if (width > 0 && r.size() < static_cast<std::size_t>(width)) r.insert(0, width - r.size(), ' ');
  return ShortString<20>(r);
}

// Rounding to the asked decimals happens only in full accuracy mode. A result still too wide after
// its leading blanks are given up becomes a row of asterisks, so a cut number is never shown as a
// real one.
std::string FST(double value, std::int32_t width, std::int32_t decimals) {
  if (!optflags::FULLACCURACYMODE) decimals = 0;
  if (decimals < 0) decimals = 0;
  std::string s = fixed_text(value, width, decimals);
  if (optflags::COMMANUMBERSMODE) {
    // Position (from 1) of the last digit of the whole part; a comma goes before every third
    // position to its left that follows a digit.
    std::size_t n = s.size() - (decimals > 0 ? decimals + 1 : 0);
    // Works from right to left, so an inserted comma does not shift the positions still to visit.
    // For "1234567.89" with 2 decimals n is 7: p = 7 gives "1234,567.89", p = 4 gives
    // "1,234,567.89", and p = 1 ends the loop.
    for (std::size_t p = n; p >= 4; p -= 3) {
      std::size_t pos = p - 2;  // the third position counted from p
      char left = s[pos - 2];
      // The test keeps a comma from following the sign or the padding: "-123456" becomes
      // "-123,456", not "-,123,456".
      if (left != ' ' && left != '-') s.insert(pos - 1, 1, ',');
    }
    while (width > 0 && s.size() > static_cast<std::size_t>(width) && s[0] == ' ') s.erase(0, 1);
  }
  // A width of 0 or less means as wide as the number needs.
  if (width > 0 && s.size() > static_cast<std::size_t>(width)) s.assign(width, '*');
  if (s.size() > 30) s.resize(30);
  return s;
}

std::string NUMSTR(std::int32_t n) { return std::to_string(n); }

std::string CONSTSTR(char c, std::int32_t count) {
  if (count < 1) return {};
  return std::string(count > 255 ? 255 : count, c);
}

bool EMPTYS(std::string_view s) { return length_without_trailing_blanks(s) == 0; }

// A string of blanks keeps one blank, while STRIPSTR returns an empty string for it.
void TRUNCSTR(std::string& s) {
  std::size_t n = length_without_trailing_blanks(s);
  s.resize(n == 0 && !s.empty() ? 1 : n);
}

std::string STRIPSTR(std::string_view s) {
  return std::string(s.substr(0, length_without_trailing_blanks(s)));
}

std::string STRIPFUN(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return " ";
  return std::string(s.substr(b, length_without_trailing_blanks(s) - b));
}

// Zeros become blanks instead of being removed, so the length and column alignment stay: "1.500"
// becomes "1.5  ".
void STRIPNUMSTR(std::string& s) {
  for (std::size_t i = s.size(); i-- > 0 && s[i] == '0';) s[i] = ' ';
}

// Counts what is shown of a menu line, without its hot-letter marks; OPENMENU takes the menu width
// from it.
std::int32_t LENWITHOUTZ(std::string_view s) {
  std::int32_t n = 0;
  for (char c : s)
    if (c != '\\') ++n;
  return n;
}

std::string EXTMENUSTR(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != '\\') r += c;
  return r;
}

// The replacement stays below the 32-bit limit of 2147483647, leaving some room for additions.
std::int32_t IF4GB(std::int32_t n) { return n < 0 ? 2000000000 : n; }
std::int32_t MIN(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
std::int32_t MAX(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
bool RNULL(double x) { return std::fabs(x) < 0.001; }

}  // namespace tov::winmenu
