/*
 * Turns a script into steps for the headless device and renders the screen memory as rows of text
 * or hex. queue_script has a Parser walk the whole text first and collect closures; they run, in
 * script order, only if parsing succeeded. Each closure pushes a key, text, click, move, wait or
 * action onto the device. The actions behind snap, attrs and png read the screen when the device
 * runs them, not when the script is parsed. They hold the output stream by address, so it must
 * outlive them.
 */
#include "screen/script.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>

#include "base/cp866.h"
#include "screen/pcrt.h"
#include "screen/screen_state.h"

namespace tov::pcrt {

namespace {

constexpr std::uint32_t XK_Shift_L = 0xFFE1;
constexpr std::uint32_t XK_Control_L = 0xFFE3;
constexpr std::uint32_t XK_Alt_L = 0xFFE9;

// Key names of the script and their X key symbols.
const std::map<std::string, std::uint32_t>& named_keys() {
  // Built by the lambda on the first call and constant afterwards, so iterators from find stay
  // valid.
  static const std::map<std::string, std::uint32_t> keys = [] {
    std::map<std::string, std::uint32_t> k = {
        {"Enter", 0xFF0D},     {"Esc", 0xFF1B},      {"Tab", 0xFF09},      {"Backspace", 0xFF08},
        {"Space", 0x20},       {"Up", 0xFF52},       {"Down", 0xFF54},     {"Left", 0xFF51},
        {"Right", 0xFF53},     {"Home", 0xFF50},     {"End", 0xFF57},      {"PgUp", 0xFF55},
        {"PgDn", 0xFF56},      {"Ins", 0xFF63},      {"Del", 0xFFFF},      {"CapsLock", 0xFFE5},
        {"NumLock", 0xFF7F},   {"RightCtrl", 0xFFE4}, {"KP-Enter", 0xFF8D}, {"KP-Plus", 0xFFAB},
        {"KP-Minus", 0xFFAD},  {"KP-Star", 0xFFAA},  {"KP-Slash", 0xFFAF}, {"KP-Dot", 0xFF9F},
        {"KP-Begin", 0xFF9D},
    };
    for (int i = 1; i <= 12; ++i) {
      char name[4];
      std::snprintf(name, sizeof name, "F%d", i);
      // The function key symbols are consecutive: F1 is 0xFFBE and F12 becomes 0xFFBE + 11 =
      // 0xFFC9.
      k[name] = 0xFFBE + static_cast<std::uint32_t>(i - 1);
    }
    // The keypad digits as their keys deliver them (the keypad's own symbols, Num Lock decides).
    static constexpr std::uint32_t KP_DIGITS[10] = {0xFF9E, 0xFF9C, 0xFF99, 0xFF9B, 0xFF96,
                                                    0xFF9D, 0xFF98, 0xFF95, 0xFF97, 0xFF9A};
    for (int i = 0; i <= 9; ++i) {
      char name[6];
      std::snprintf(name, sizeof name, "KP-%d", i);
      k[name] = KP_DIGITS[i];
    }
    return k;
  }();
  return keys;
}

// The key symbol of a key named in <Shift-KEY>, <Alt-KEY>, <Ctrl-KEY>: a script key name, a
// single character (its unshifted key, letters in lower case) or an X key symbol name.
std::uint32_t key_of(const std::string& name) {
  auto it = named_keys().find(name);
  if (it != named_keys().end()) return it->second;
  if (name.size() == 1) {
    // Both <Alt-X> and <Alt-x> give 0x78 here. A Cyrillic letter takes two bytes in UTF-8, so it
    // does not reach this branch and is looked up as a symbol name.
    return static_cast<std::uint32_t>(std::tolower(static_cast<unsigned char>(name[0])));
  }
  return keysym_by_name(name);
}

void print_rows(std::ostream& out, const std::vector<std::string>& rows, int n) {
  out << "--- snap " << n << "\n";
  for (const std::string& r : rows) out << r << "\n";
  out.flush();
}

// Accepts plain digits without a sign. The limit of nine digits keeps the largest value,
// 999999999, within int, so stoi cannot throw; v is left alone on failure.
bool parse_int(const std::string& s, int& v) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  v = std::stoi(s);
  return true;
}

struct Parser {
  Parser(HeadlessDevice& d, std::ostream& o) : dev(d), out(o) {}
  HeadlessDevice& dev;
  std::ostream& out;
  // Counter of printed screens. The queued actions share its ownership because the Parser is a
  // local of queue_script and is gone once that returns.
  std::shared_ptr<int> snaps = std::make_shared<int>(0);
  std::vector<std::function<void()>> steps;  // queued only when the whole script parses

  // Handles the text between < and >. It is split at blanks, with runs of blanks counting as one,
  // and the first word and the word count select the form. A recognised form adds exactly one
  // step; anything else sets error and returns false, which ends the parse.
  bool command(const std::string& body, std::string& error) {
    std::vector<std::string> words;
    std::string w;
    for (char c : body) {
      if (c == ' ') {
        if (!w.empty()) words.push_back(w);
        w.clear();
      } else {
        w += c;
      }
    }
    if (!w.empty()) words.push_back(w);
    if (words.empty()) {
      error = "empty <>";
      return false;
    }
    const std::string& head = words[0];
    // The closures copy these pointers instead of capturing this, since an action may run after
    // the Parser is destroyed.
    HeadlessDevice* d = &dev;
    std::ostream* o = &out;
    auto snaps_ = snaps;
    if (words.size() == 1) {
      if (head == "snap" || head == "attrs") {
        const bool attrs = head == "attrs";
        steps.push_back([d, o, snaps_, attrs] {
          d->push_action([o, snaps_, attrs](HeadlessDevice&) {
            // The number is taken when the action runs, so text and attribute prints share one
            // sequence that starts at 1.
            print_rows(*o, attrs ? screen_attr_rows() : screen_text_rows(), ++*snaps_);
          });
        });
        return true;
      }
      auto it = named_keys().find(head);
      if (it != named_keys().end()) {
        const std::uint32_t sym = it->second;
        steps.push_back([d, sym] { d->push_key(sym); });
        return true;
      }
      static const std::pair<const char*, std::uint32_t> MODIFIERS[] = {
          {"Alt-", XK_Alt_L}, {"Ctrl-", XK_Control_L}, {"Shift-", XK_Shift_L}};
      for (auto [prefix, modifier] : MODIFIERS) {
        const std::string p = prefix;
        // The name must be longer than the prefix, so <Alt-> with no key falls through to the
        // error below.
        if (head.size() > p.size() && head.compare(0, p.size(), p) == 0) {
          const std::uint32_t sym = key_of(head.substr(p.size()));
          // No other prefix can match the same word, so leaving the loop leads straight to the
          // unknown key error.
          if (sym == 0) break;
          const std::uint32_t mod = modifier;
          steps.push_back([d, mod, sym] { d->push_key_with(mod, sym); });
          return true;
        }
      }
      error = "unknown key <" + head + ">";
      return false;
    }
    if (head == "key" && words.size() == 2) {
      const std::uint32_t sym = keysym_by_name(words[1]);
      if (sym == 0) {
        error = "unknown key symbol " + words[1];
        return false;
      }
      steps.push_back([d, sym] { d->push_key(sym); });
      return true;
    }
    if (head == "wait" && words.size() == 2) {
      int ms = 0;
      if (!parse_int(words[1], ms)) {
        error = "bad <wait " + words[1] + ">";
        return false;
      }
      steps.push_back([d, ms] { d->push_wait(static_cast<std::uint32_t>(ms)); });
      return true;
    }
    if ((head == "click" || head == "move") && words.size() == 3) {
      int col = 0, row = 0;
      // Cells are checked while parsing, so a position off the screen rejects the whole script
      // before anything is queued.
      if (!parse_int(words[1], col) || !parse_int(words[2], row) || col < 1 || col > COLS ||
          row < 1 || row > ROWS) {
        error = "bad <" + body + ">: cells are 1..80, 1..32";
        return false;
      }
      const bool click = head == "click";
      steps.push_back([d, click, col, row] {
        if (click) d->push_click(col, row);
        else d->push_move(col, row);
      });
      return true;
    }
    if (head == "png" && words.size() == 2) {
      const std::string file = words[1];
      steps.push_back([d, o, file] {
        d->push_action([o, file](HeadlessDevice&) {
          my_show();
          // A failed write is reported on the output stream and the remaining steps still run.
          if (!WRITE_SCREEN_PNG(file.c_str())) *o << "--- png " << file << " could not be written\n";
        });
      });
      return true;
    }
    error = "unknown <" + body + ">";
    return false;
  }

  // Reads the script token by token; i stands on the first byte not yet consumed. Blanks do not
  // clear line_start, so an indented # still opens a comment, while a # after a token on the same
  // line is an unexpected character.
  bool parse(const std::string& script, std::string& error) {
    std::size_t i = 0;
    const std::size_t n = script.size();
    bool line_start = true;
    while (i < n) {
      const char c = script[i];
      if (c == '\n') {
        line_start = true;
        ++i;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
        continue;
      }
      if (c == '#' && line_start) {
        while (i < n && script[i] != '\n') ++i;
        continue;
      }
      line_start = false;
      if (c == '"') {
        // The text runs to the next quote with no escape character, so it cannot contain a quote
        // itself; < and # inside it are plain characters.
        const std::size_t end = script.find('"', i + 1);
        if (end == std::string::npos) {
          error = "a text without its closing quote";
          return false;
        }
        std::string bytes;
        if (!cp866::from_utf8(std::string_view(script).substr(i + 1, end - i - 1), bytes)) {
          error = "a character outside CP866 in a text";
          return false;
        }
        HeadlessDevice* d = &dev;
        steps.push_back([d, bytes] { d->push_text(bytes); });
        i = end + 1;
        continue;
      }
      if (c == '<') {
        const std::size_t end = script.find('>', i + 1);
        if (end == std::string::npos) {
          error = "a < without its >";
          return false;
        }
        if (!command(script.substr(i + 1, end - i - 1), error)) return false;
        i = end + 1;
        continue;
      }
      error = std::string("unexpected character '") + c + "'";
      return false;
    }
    return true;
  }
};

}  // namespace

bool queue_script(HeadlessDevice& device, const std::string& script, std::ostream& out,
                  std::string& error) {
  Parser p(device, out);
  if (!p.parse(script, error)) return false;
  for (auto& step : p.steps) step();
  return true;
}

std::vector<std::string> screen_text_rows() {
  std::vector<std::string> rows;
  const std::uint8_t* m = SCREEN_MEMORY();
  for (int r = 0; r < ROWS; ++r) {
    std::string bytes;
    // A cell is two bytes, the character first and its attribute second. With 80 columns, row 1
    // column 2 has its character at (80 + 2) * 2 = 164 and its attribute at 165.
    for (int c = 0; c < COLS; ++c) bytes += static_cast<char>(m[(r * COLS + c) * 2]);
    rows.push_back(cp866::to_utf8(bytes));
  }
  return rows;
}

std::vector<std::string> screen_attr_rows() {
  std::vector<std::string> rows;
  const std::uint8_t* m = SCREEN_MEMORY();
  for (int r = 0; r < ROWS; ++r) {
    std::string line;
    char buf[4];
    for (int c = 0; c < COLS; ++c) {
      // Two digits per cell and no separator, so cell c starts at position 2 * c of the line.
      std::snprintf(buf, sizeof buf, "%02X", m[(r * COLS + c) * 2 + 1]);
      line += buf;
    }
    rows.push_back(line);
  }
  return rows;
}

}  // namespace tov::pcrt
