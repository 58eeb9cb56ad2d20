/*
 * Turns text into indented key and value lines and converts single values both ways, for the dump
 * and build functions of the file kinds. A build runs split_lines first, then passes each line to
 * to_long, to_double or to_text, which check the whole value. Their errors all leave through fail
 * as a BuildError carrying the line number, so callers need no error returns. The quoting and hex
 * helpers report bad input with false instead.
 */
#include "data/textio.h"

#include <charconv>
#include <cstdlib>

#include "base/cp866.h"

namespace tov::datatext {

std::string quote(std::string_view cp866) {
  std::string out = "\"";
  for (char c : cp866) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += cp866::char_utf8(static_cast<unsigned char>(c));
    }
  }
  return out + "\"";
}

// Escapes are removed byte by byte before the conversion to CP866; this works because no byte of a
// multibyte UTF-8 character equals a quote or backslash.
bool unquote(std::string_view token, std::string& out) {
  out.clear();
  if (token.size() < 2 || token.front() != '"' || token.back() != '"') return false;
  std::string_view body = token.substr(1, token.size() - 2);
  std::string utf8;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\\') {
      // A backslash at the end of the body has escaped the closing quote, so the token is
      // unfinished.
      if (++i >= body.size()) return false;
    } else if (body[i] == '"') {
      return false;
    }
    utf8 += body[i];
  }
  return cp866::from_utf8(utf8, out);
}

std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

bool unhex(std::string_view text, std::string& bytes) {
  bytes.clear();
  if (text.size() % 2) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned v;
    auto r = std::from_chars(text.data() + i, text.data() + i + 2, v, 16);
    // Both digits must be consumed: "4g" parses as 4 but stops one character early and is refused.
    if (r.ec != std::errc() || r.ptr != text.data() + i + 2) return false;
    bytes += static_cast<char>(v);
  }
  return true;
}

std::vector<IndentedLine> split_lines(std::string_view text) {
  std::vector<IndentedLine> lines;
  int number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(start, end - start);
    // Skipped lines are counted too, so messages give the line's place in the whole text.
    ++number;
    start = end + 1;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    std::size_t indent = l.find_first_not_of(' ');
    // A '#' starts a comment only as the first nonblank character; later in a line it belongs to
    // the value.
    if (indent == std::string_view::npos || l[indent] == '#') {
      if (end == text.size()) break;
      continue;
    }
    std::string_view rest = l.substr(indent);
    std::size_t sp = rest.find(' ');
    IndentedLine out;
    out.number = number;
    out.indent = static_cast<int>(indent);
    out.key = std::string(rest.substr(0, sp));
    if (sp != std::string_view::npos) {
      std::string_view v = rest.substr(sp);
      // When only blanks follow the key, the search returns npos and the minimum cuts it to the
      // length, leaving an empty value.
      v.remove_prefix(std::min(v.find_first_not_of(' '), v.size()));
      out.value = std::string(v);
    }
    lines.push_back(out);
    if (end == text.size()) break;
  }
  return lines;
}

void fail(const Line& line, const std::string& what) {
  throw BuildError{"line " + std::to_string(line.number) + ": " + what};
}

long to_long(const Line& line, long lo, long hi) {
  long v;
  const std::string& s = line.value;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end pointer check refuses trailing characters, as in "12x"; overflow shows up in ec.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) fail(line, line.key + ": not a number: " + s);
  if (v < lo || v > hi) fail(line, line.key + ": out of range: " + s);
  return v;
}

double to_double(const Line& line) {
  const std::string& s = line.value;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod accepts an empty string without moving the end pointer, hence the separate test.
  if (s.empty() || end != s.c_str() + s.size()) fail(line, line.key + ": not a number: " + s);
  return v;
}

std::string to_text(const Line& line) {
  std::string out;
  if (!unquote(line.value, out)) fail(line, line.key + ": not a quoted text: " + line.value);
  return out;
}

}  // namespace tov::datatext
