/*
 * Issues operation codes, builds the stamp at the end of a 56-character comment and takes it apart
 * again. UK is the shared state: start-up resets it, FINDMAXUNIKEY raises it to the highest code
 * on file, and NEXTUNIKEY counts on from there, so indexing must come before the first new stamp.
 * Counted from 0, the stamp's last separator stands at 47, the month letter at 48 and the code at
 * 49..55.
 */
#include "operations/unikey.h"

#include <ctime>

#include "base/clock.h"
#include "base/cp866.h"
#include "frame/index.h"
#include "frame/optflags.h"
#include "operations/doc.h"

namespace tov::unikey {

ShortString<7> UK;

namespace {

std::string two_digits(int v) {
  std::string s = std::to_string(v % 100);
  return s.size() < 2 ? "0" + s : s;
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

void INIT_UNIKEY_UNIT() { UK = "AAA-000"; }

// Counts like an odometer from the right, with digits 0..9 and letters A..Z: AAA-999 turns its
// nines to 0, skips the dash and becomes AAB-000. After ZZZ-999 no place can rise and the program
// stops.
ShortString<7> NEXTUNIKEY() {
  for (int i = 6; i >= 0; --i) {
    if (i == 3) continue;  // the "-"
    bool digit = i > 3;
    char top = digit ? '9' : 'Z';
    char c = UK[static_cast<std::size_t>(i)];
    if (c < top) {
      UK.set_char(static_cast<std::size_t>(i), static_cast<char>(c + 1));
      return UK;
    }
    UK.set_char(static_cast<std::size_t>(i), digit ? '0' : 'A');
  }
  doc::stop_program("не могу создать новый уникальный код опеpации"_866);
}

std::string TIMESTAMP() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&now, &t);
  clock::Date d = clock::today();
  return two_digits(d.day) + two_digits(d.month) + two_digits(t.tm_hour) + two_digits(t.tm_min) +
         two_digits(t.tm_sec);
}

// The code is entered in the index before the comment exists, so a caller that then drops the
// operation leaves the code taken.
ShortString<56> NEWSTAMP(std::string_view text, int month, std::int32_t position) {
  ShortString<7> code = NEXTUNIKEY();
  opind::OPINDADDNAME_(code, position);
  const char sep = static_cast<char>(STAMP_SEPARATOR);
  std::string tail;
  tail += sep;
  tail += optflags::USERNAMESTR.view();
  tail += sep;
  tail += TIMESTAMP();
  tail += sep;
  tail += static_cast<char>(64 + month);
  tail += code.view();
  // The tail has a fixed end, so the text gives way: a 5-character user name makes a tail of 26
  // and leaves 30 characters, cut or filled with blanks.
  std::string head(text.substr(0, 56 - tail.size()));
  head.resize(56 - tail.size(), ' ');
  return head + tail;
}

std::string SELECTUNIKEY_(std::string_view comment, std::string& letter) {
  letter.clear();
  if (comment.size() != 56 || static_cast<unsigned char>(comment[47]) != STAMP_SEPARATOR) return {};
  letter = std::string(comment.substr(48, 1));
  return std::string(comment.substr(49, 7));
}

std::string SELECTUSERFROMCOMMENT(std::string_view comment) {
  const char sep = static_cast<char>(STAMP_SEPARATOR);
  auto first = comment.find(sep);
  if (first == std::string_view::npos) return {};
  auto rest = comment.substr(first + 1);
  return std::string(rest.substr(0, rest.find(sep)));
}

std::string SELECTTIMEFROMCOMMENT(std::string_view comment) {
  const char sep = static_cast<char>(STAMP_SEPARATOR);
  auto first = comment.find(sep);
  if (first == std::string_view::npos) return {};
  auto second = comment.find(sep, first + 1);
  if (second == std::string_view::npos) return {};
  auto rest = comment.substr(second + 1);
  return std::string(rest.substr(0, rest.find(sep)));
}

void FINDMAXUNIKEY(std::string_view comment, std::int32_t position, int month) {
  // SELECTUNIKEY_ without copies: this runs for every operation of the year at start.
  if (comment.size() != 56 || static_cast<unsigned char>(comment[47]) != STAMP_SEPARATOR) return;
  const std::string_view letter = comment.substr(48, 1);
  const std::string_view code = comment.substr(49, 7);
  unsigned char l = static_cast<unsigned char>(letter[0]);
  if (l >= 'a' && l <= 'z') l = static_cast<unsigned char>(l - 'a' + 'A');
  // Letter C is 67, so it belongs to month 3.
  if (l - 64 != month) {
    doc::stop_program("Опеpация "_866.str() + std::string(letter) + std::string(code) + " встpетилась в "_866.str() +
                          optflags::RUSMONTHR[static_cast<std::size_t>(month)].str(),
                      true);
  }
  // Codes have one fixed width, so comparing them as text gives their issuing order.
  if (code > UK.view()) UK = code;
  // A blank code may occur in many records, so it is not checked for duplicates.
  if (blank(code)) return;
  auto* node = opind::OPINDI.node_for(code);
  // Positions start at 1, which leaves 0 to mean that the code has not been met yet.
  if (node->value != 0) {
    doc::stop_program("Код опеpации "_866.str() + std::string(letter) + std::string(code) + " ("_866.str() +
                          std::string(code) + " не является уникальным"_866.str(),
                      true);
  }
  node->value = position;
}

}  // namespace tov::unikey
