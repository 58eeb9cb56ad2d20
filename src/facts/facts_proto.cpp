#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/fileio.h"
#include "facts/facts.h"
#include "frame/optflags.h"
#include "ui/winmenu.h"

namespace tov::facts {

PROTOTYPESTABLETYPE PROTOTYPESTABLE;
bool LOADPROTO_TRIGGER = true;
ShortString<255> proto_message;

namespace {

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool blank_line(std::string_view s) { return trim_blanks(s).empty(); }

void set_builtin_prototype() {
  PROTOTYPE& p = PROTOTYPESTABLE.P[0];
  p.LINE = "ta %, %, %, %, %, %";
  p.PIECES[0] = "ta";
  for (int k = 1; k < 6; ++k) p.PIECES[k] = ",";
}

// The complaint goes to the message box when the screen is open; otherwise it waits in
// proto_message for the caller (the form checker prints it).
void complain(std::string_view text) {
  proto_message = text;
  if (winmenu::screen_open()) winmenu::MSG(text);
}

// The prototypes are ignored as a whole.
void refuse(int line_num, std::string_view tail) {
  PROTOTYPESTABLE.COUNT = 0;
  complain(std::string(" Стpока "_866) + std::to_string(line_num) + std::string(tail));
}

// Splits the line of a new prototype into its pieces; false (after the complaint) when it
// cannot be one.
bool split_pieces(PROTOTYPE& p, std::string_view line, int line_num) {
  if (line.find('%') == std::string_view::npos) {
    refuse(line_num, " в proto.rpt не содеpжит % :пpототипы фактов игноpиpуются"_866);
    return false;
  }
  int k = 0;
  do {
    std::size_t at = line.find('%');
    std::string_view piece = trim_blanks(line.substr(0, at));
    if (piece.size() > ShortString<59>::capacity) {
      refuse(line_num, " в proto.rpt содержит текст длиннее 59 знаков между % :прототипы фактов игнорируются"_866);
      return false;
    }
    p.PIECES[k++] = piece;
    line.remove_prefix(at + 1);
    if (k >= MAXPIECES) {  // a line holds at most 31 "%"
      refuse(line_num, " в proto.rpt содеpжит много % :пpототипы фактов игноpиpуются"_866);
      return false;
    }
  } while (line.find('%') != std::string_view::npos);
  return true;
}

}  // namespace

void LOADPROTOTYPES() {
  if (!LOADPROTO_TRIGGER) return;
  LOADPROTO_TRIGGER = false;
  proto_message.clear();
  PROTOTYPESTABLE = PROTOTYPESTABLETYPE{};
  PROTOTYPESTABLE.COUNT = 1;
  set_builtin_prototype();

  std::vector<std::string> lines;
  if (!fio::read_lines(optflags::workfile("proto.rpt"), lines)) {
    fio::clear_error();  // no proto.rpt: the built-in prototype alone
    return;
  }
  int line_num = 0;
  for (const std::string& raw : lines) {
    ++line_num;
    std::string_view line = std::string_view(raw).substr(0, 255);
    if (blank_line(line) || line.front() == '*') continue;
    if (PROTOTYPESTABLE.COUNT >= MAXPROTOTYPES) {
      // A fatal end here would lose the chart's unsaved changes; the prototypes are ignored
      // like those of any other faulty proto.rpt.
      PROTOTYPESTABLE.COUNT = 0;
      complain("слишком много пpототипов фактов в proto.rpt"_866);
      return;
    }
    int n = PROTOTYPESTABLE.COUNT;  // index of the new prototype
    PROTOTYPE& p = PROTOTYPESTABLE.P[n];
    p.LINE = line;
    if (!split_pieces(p, line, line_num)) return;
    PROTOTYPESTABLE.COUNT = static_cast<std::int16_t>(n + 1);
    for (int j = n; j >= 1; --j) {
      if (PROTOTYPESTABLE.P[j - 1].PIECES[0] == p.PIECES[0]) {
        refuse(line_num, std::string(" в proto.rpt начинается так же как и "_866) + std::to_string(j) +
                             std::string(" :пpототипы фактов игноpиpуются"_866));
        return;
      }
    }
  }
}

ShortString<59> PROTOSTRING(int i) {
  if (i < 1 || i > PROTOTYPESTABLE.COUNT) return "???";
  return PROTOTYPESTABLE.P[i - 1].PIECES[0];
}

ShortString<255> PROTOFULLSTRING(int i) {
  if (i < 1 || i > PROTOTYPESTABLE.COUNT) return "???";
  return PROTOTYPESTABLE.P[i - 1].LINE;
}

std::string_view proto_piece(int i, int k) {
  if (i < 1 || i > PROTOTYPESTABLE.COUNT || k < 1 || k > MAXPIECES) return {};
  return PROTOTYPESTABLE.P[i - 1].PIECES[k - 1].view();
}

}  // namespace tov::facts
