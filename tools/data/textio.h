// The text form of the work directory's binary files: "key value" lines, UTF-8, '#' comments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/shortstring.h"

namespace tov::datatext {

// A CP866 text as a quoted UTF-8 token: "..." with \" and \\ escaped.
std::string quote(std::string_view cp866);
// The CP866 bytes of a quoted token; false when it is not one.
bool unquote(std::string_view token, std::string& cp866);

std::string hex(std::string_view bytes);
bool unhex(std::string_view text, std::string& bytes);

// Hex of the bytes a bounded string holds beyond its length; empty when they are all zero.
template <std::size_t N>
std::string beyond_hex(const ShortString<N>& s) {
  const auto& img = s.image();
  std::size_t len = s.size();
  bool any = false;
  for (std::size_t i = len + 1; i <= N; ++i) any = any || img[i] != 0;
  if (!any) return {};
  return hex(std::string_view(reinterpret_cast<const char*>(img.data() + len + 1), N - len));
}
template <std::size_t N>
bool set_beyond(ShortString<N>& s, std::string_view hextext) {
  std::string bytes;
  if (!unhex(hextext, bytes) || bytes.size() != N - s.size()) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) s.image()[s.size() + 1 + i] = static_cast<unsigned char>(bytes[i]);
  return true;
}

// One "key value" line of a text file, with its line number for messages.
struct Line {
  int number;
  std::string key;
  std::string value;  // the rest of the line, leading blanks removed
};

// Splits UTF-8 text into lines; blank lines and '#' comment lines are skipped. Leading
// blanks of a line are kept as its indentation depth (in blanks).
struct IndentedLine : Line {
  int indent;
};
std::vector<IndentedLine> split_lines(std::string_view text);

// A failed build: the message names the line.
struct BuildError {
  std::string message;
};
[[noreturn]] void fail(const Line& line, const std::string& what);

long to_long(const Line& line, long lo, long hi);
double to_double(const Line& line);
std::string to_text(const Line& line);  // a quoted token

}  // namespace tov::datatext
