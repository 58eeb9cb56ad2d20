// The line editor, its wrappers for texts and numbers, and the string and amount prompts.
#include <charconv>
#include <cmath>

#include "frame/optflags.h"
#include "screen/pcrt.h"
#include "ui/winmenu.h"

namespace tov::winmenu {

// Receives an error text as well as a number, so it counts as a result only after the calculator
// was left with F10, which it refuses while an error stands.
ShortString<40> LASTCALCSTRING;
double CALCVALUE = 0;
// The calculator's place on the screen, kept between openings: its window runs from XCALC - 5 to
// XCALC + 51, here columns 13 to 69.
std::int32_t XCALC = 18, YCALC = 11;

namespace {

// Both ends of a range are included, and they must lie within 0..255 because the index is not
// checked.
CHARARR make_set(std::initializer_list<std::pair<int, int>> ranges) {
  CHARARR s{};
  for (auto [a, b] : ranges)
    for (int c = a; c <= b; ++c) s[c] = 1;
  return s;
}

const CHARARR ALL = make_set({{0, 255}});
// F3 (189) is left out, so EDLINE handles it itself and a text field stays open; code 0 lets a
// mouse click end the field.
const CHARARR EDST_TERMINATORS =
    make_set({{0, 0}, {9, 9}, {13, 13}, {27, 27}, {187, 188}, {190, 196}, {199, 201}, {207, 209}, {255, 255}});
// Differs from the set above by including 189: a number field has to be read back before the
// calculator can start from its value.
const CHARARR NUMBER_TERMINATORS =
    make_set({{0, 0}, {9, 9}, {13, 13}, {27, 27}, {187, 196}, {199, 201}, {207, 209}, {255, 255}});
const CHARARR INTEGER_CHARS = make_set({{'0', '9'}, {'+', '+'}, {'-', '-'}});
const CHARARR AMOUNT_CHARS = make_set({{'0', '9'}, {'+', '+'}, {'-', '-'}, {'.', '.'}});

// Codes that may ever be typed into a field: not the drawing pieces nor the system's own signs.
bool typable(std::uint8_t c) {
  // The gap from 176 to 223 also holds the editing keys 189, 199, 203, 205, 207 and 211, so EDLINE
  // can test for characters first without swallowing those keys.
  return (c >= 32 && c <= 175) || (c >= 224 && c <= 241) || (c >= 244 && c <= 249);
}

std::uint8_t upcase(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c; }

void colours(int fg_entry, int bg_entry) {
  pcrt::TEXTCOLOR(static_cast<std::uint8_t>(optflags::U[fg_entry] & 15));
  pcrt::TEXTBACKGROUND(static_cast<std::uint8_t>(optflags::U[bg_entry] & 15));
}

void set_attr(std::uint8_t attr) {
  pcrt::TEXTCOLOR(attr & 15);
  pcrt::TEXTBACKGROUND(static_cast<std::uint8_t>(attr >> 4));
}

// Writes the field's text from position i (from 0), padded with blanks to the width.
void draw_field(const std::string& text, std::size_t i, std::uint8_t width, std::uint8_t x, std::uint8_t y) {
  // With width 8, text abc and i = 1, this writes bc and five blanks, which wipes what a longer
  // text left behind.
  pcrt::POTOXY(x + static_cast<std::int32_t>(i), y);
  std::string shown = i < text.size() ? text.substr(i, width > i ? width - i : 0) : std::string();
  if (shown.size() + i < width) shown.append(width - i - shown.size(), ' ');
  pcrt::PRITE(shown);
}

// The number a field's text stands for; false when it is not a number (the value is kept).
bool parse_integer(std::string_view s, std::int64_t& v) {
  std::string t = STRIPFUN(s);
  if (t == " ") {
    v = 0;
    return true;
  }
  // from_chars accepts a leading minus but no plus.
  if (t[0] == '+') t.erase(0, 1);
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool parse_amount(std::string_view s, double& v) {
  std::string t = VPPP(STRIPFUN(s));
  if (t == " ") {
    v = 0;
    return true;
  }
  if (t[0] == '+') t.erase(0, 1);
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be used up; the finite test is needed because from_chars also reads inf
  // and nan.
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}

// F3 in a field: the calculator; when it is left with F10 its result replaces the text (blanks
// around it removed, cut to the width, trailing zero decimals and then a bare full stop dropped:
// 100. becomes 100, 12.50 becomes 12.5).
bool calculator_result(std::string& text, std::uint8_t width) {
  CALC(0);
  if (EVENT.key != 196) return false;
  std::string r = LASTCALCSTRING.str();
  const std::size_t b = r.find_first_not_of(' ');
  r = b == std::string::npos ? std::string() : r.substr(b);
  r = STRIPSTR(r).substr(0, width);
  // Zeros are dropped only behind a decimal point: 100. cut to width 3 is 100, which must not
  // shrink to 1.
  if (r.find('.') != std::string::npos) {
    while (!r.empty() && r.back() == '0') r.pop_back();
    if (!r.empty() && r.back() == '.') r.pop_back();
  }
  text = r;
  return true;
}

// A calculator result for an integer field: rounded, and kept within the field's range.
std::int64_t rounded_within(double x, std::int64_t lo, std::int64_t hi) {
  // Written as a negated comparison so that a NaN also ends here and never reaches llround.
  if (!(x >= static_cast<double>(lo))) return lo;
  if (!(x <= static_cast<double>(hi))) return hi;
  return std::llround(x);
}

// The shared loop of the number fields: shows the value, edits it, reads it back.
template <class Show, class Read, class Calc>
void number_field(std::uint8_t width, bool amount, Show show, Read read, Calc calc) {
  // The editors start at the current cursor position, so the field's place is remembered and
  // restored before each round.
  std::int32_t x = pcrt::WHEREX(), y = pcrt::WHEREY();
  for (;;) {
    pcrt::POTOXY(x, y);
    std::string text = show();
    pcrt::PRITE(text);
    pcrt::POTOXY(x, y);
    if (amount)
      EDREALLN(text, width);
    else
      EDINTLN(text, width);
    // Runs whatever key ended the field, Esc included, so a caller that wants to cancel must look
    // at EVENT.key and keep the old value itself.
    read(text);
    if (EVENT.key != 189) break;
    calc();  // F3: the calculator's result for the field's value, then editing again
  }
  pcrt::POTOXY(x, y);
  // Draws the stored value over the typed text, so input that was refused disappears from the
  // screen.
  pcrt::PRITE(show());
  pcrt::POTOXY(x, y);
}

}  // namespace

// Edits text in place at window position (x, y) until a terminator or an alt key arrives, and
// leaves that key in EVENT for the caller. FIRSTED must be set beforehand: when true, a character
// typed as the first key replaces the old text, while any other editing key keeps it.
void EDLINE(std::string& text, std::uint8_t width, std::uint8_t x, std::uint8_t y,
            const CHARARR& typed, const CHARARR& terminators, bool display_only, std::int32_t cursor) {
  // SCRATTRB gets screen coordinates: in a window with WINX1 = 10, column 1 is screen column 10.
  std::uint8_t attr0 = SCRATTRB(x + WINX1 - 1, y + WINY1 - 1);
  INSIDEEDLINEFLAG = true;
  bool first_key = FIRSTED;
  std::size_t p = cursor < 0 ? 0 : static_cast<std::size_t>(cursor);
  // Keeps the cursor within both the text and the field, since insert and erase below rely on p
  // not passing the end of the text.
  p = MIN(static_cast<std::int32_t>(p), MIN(static_cast<std::int32_t>(text.size()), width));
  if (display_only) colours(15, 16);
  else colours(31, 32);
  draw_field(text, 0, width, x, y);
  for (;;) {
    pcrt::POTOXY(x + static_cast<std::int32_t>(p), y);
    // Display only draws the field and places the cursor; no event is awaited and EVENT stays as
    // it was.
    if (display_only) break;
    ENABLECURSOR();
    WAITEVENT();
    DISABLECURSOR();
    if (EVENT.alt) break;
    std::uint8_t k = EVENT.key;
    // Letters are looked up in upper case, so a terminator set needs to list only the capitals.
    if (!terminators[upcase(k)]) {
      colours(31, 32);
      if (k == 8) {
        if (p >= 1) {
          text.erase(p - 1, 1);
          --p;
          draw_field(text, 0, width, x, y);
        }
      } else if (k == 25) {
        if (p < text.size()) text.resize(p);
        draw_field(text, p, width, x, y);
      } else if (typable(k)) {
        if (p < width && typed[k]) {
          if (first_key) {
            p = 0;
            text.clear();
            draw_field(text, 0, width, x, y);
          }
          // A full field loses its last character to make room: at width 5, typing 9 at p = 2
          // turns 12345 into 12934.
          if (text.size() >= width) text.resize(width - 1);
          text.insert(p, 1, static_cast<char>(k));
          draw_field(text, p, width, x, y);
          ++p;
        }
      } else if (k == 199) {
        p = 0;
      } else if (k == 207) {
        p = MIN(static_cast<std::int32_t>(text.size()), width);
      } else if (k == 203) {
        if (p > 0) --p;
      } else if (k == 205) {
        if (p < text.size() && p < width) ++p;
      } else if (k == 211) {
        if (p < text.size()) {
          text.erase(p, 1);
          draw_field(text, p, width, x, y);
        }
      } else if (k == 189) {
        // The calculator edits its own line through EDST, so the flag keeps F3 there from opening
        // a second one.
        if (!INSIDECALCFLAG && calculator_result(text, width)) {
          p = MIN(static_cast<std::int32_t>(text.size()), width);
          colours(31, 32);
          draw_field(text, 0, width, x, y);
        }
        // The calculator leaves its closing key in EVENT, and 196 or 27 would end this field at
        // the test below.
        CLEAREVENT();  // editing goes on
      }
    }
    first_key = false;
    if (terminators[upcase(EVENT.key)]) break;
  }
  set_attr(attr0);
  INSIDEEDLINEFLAG = false;
}

void EDST(std::string& text, std::uint8_t width, bool display_only, bool first_clears, std::int32_t cursor) {
  FIRSTED = first_clears;
  std::int32_t x = pcrt::WHEREX(), y = pcrt::WHEREY();
  std::uint8_t attr0 = SCRATTRB(x + WINX1 - 1, y + WINY1 - 1);
  EDLINE(text, width, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), ALL, EDST_TERMINATORS,
         display_only, cursor);
  set_attr(attr0);
  // Repaints the field in the colours found before editing, so it no longer looks active.
  draw_field(text, 0, width, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
}

void EDINTLN(std::string& text, std::uint8_t width) {
  FIRSTED = true;
  EDLINE(text, width, static_cast<std::uint8_t>(pcrt::WHEREX()), static_cast<std::uint8_t>(pcrt::WHEREY()),
         INTEGER_CHARS, NUMBER_TERMINATORS, false, 0);
}

void EDREALLN(std::string& text, std::uint8_t width) {
  FIRSTED = true;
  EDLINE(text, width, static_cast<std::uint8_t>(pcrt::WHEREX()), static_cast<std::uint8_t>(pcrt::WHEREY()),
         AMOUNT_CHARS, NUMBER_TERMINATORS, false, 0);
}

// A text that is not a number leaves the value as it was.
void EDINT(std::int32_t& value, std::uint8_t width) {
  number_field(
      width, false, [&] { return ALIGNSTR(NUMSTR(value), width).str(); },
      [&](const std::string& t) {
        std::int64_t v;
        // The range is checked before narrowing: a typed 3000000000 is refused and the old value
        // stays, whereas the same calculator result is limited to 2147483647.
        if (parse_integer(t, v) && v >= INT32_MIN && v <= INT32_MAX) value = static_cast<std::int32_t>(v);
      },
      [&] { value = static_cast<std::int32_t>(rounded_within(CALC(value), INT32_MIN, INT32_MAX)); });
}

void EDSHORTINT(std::int8_t& value, std::uint8_t width) {
  number_field(
      width, false, [&] { return ALIGNSTR(NUMSTR(value), width).str(); },
      [&](const std::string& t) {
        std::int64_t v;
        if (parse_integer(t, v) && v >= -128 && v <= 127) value = static_cast<std::int8_t>(v);
      },
      [&] { value = static_cast<std::int8_t>(rounded_within(CALC(value), -128, 127)); });
}

// The displayed text is read back even if nothing was typed, so decimals beyond those shown are
// lost: with two decimals, 1.236 becomes 1.24.
void EDREAL(double& value, std::uint8_t width, std::int32_t decimals) {
  number_field(
      width, true, [&] { return fixed_text(value, width, decimals); },
      [&](const std::string& t) {
        double v;
        if (parse_amount(t, v)) value = v;
      },
      [&] { value = CALC(value); });
}

namespace {

// The small prompt window of one line in the question colours.
void open_prompt(WINTYPE& w, std::int32_t x1, std::int32_t x2) {
  // Three rows, of which the frame takes two.
  CREATEWIN(w, x1, 11, x2, 13);
  SETWINCOLOR(w, optflags::U[3], optflags::U[4]);
  SETWINFRAME(w, 4);
  OPENWIN(w, false);
}

}  // namespace

void ASKSTRINGVALUE(std::string_view prompt, std::string& text, std::uint8_t width) {
  std::int32_t len = static_cast<std::int32_t>(prompt.size());
  // A prompt of 20 and a width of 10 give columns 24 to 56: inside the frame 31 columns, one more
  // than prompt and field need.
  std::int32_t x1 = (80 - (len + width + 2)) / 2, x2 = x1 + len + width + 2;
  WINTYPE w;
  open_prompt(w, x1, x2);
  INSIDEASKFLAG = true;
  pcrt::POTOXY(1, 1);
  pcrt::PRITE(prompt);
  // The field begins where printing the prompt left the cursor, and its first key does not clear
  // the text.
  EDST(text, width, false, false, 0);
  CLOSEWIN(w);
  KILLWIN(w);
  INSIDEASKFLAG = false;
}

void ASKREALVALUE(std::string_view prompt, double& value, double decimals) {
  std::int32_t len = static_cast<std::int32_t>(prompt.size());
  // The 14 is the field width passed to EDREAL below; the two must change together.
  std::int32_t x1 = (80 - (len + 14)) / 2, x2 = x1 + len + 16;
  WINTYPE w;
  open_prompt(w, x1, x2);
  INSIDEASKFLAG = true;
  pcrt::POTOXY(1, 1);
  pcrt::PRITE(prompt);
  EDREAL(value, 14, static_cast<std::int32_t>(std::lround(decimals)));
  CLOSEWIN(w);
  KILLWIN(w);
  INSIDEASKFLAG = false;
}

}  // namespace tov::winmenu
