/*
 * Converts single-byte text to UTF-8 by looking each byte up in a table, and back by asking
 * byte_of for each code point, stopping at the first character that has no byte.
 */
#include "base/cp866.h"

namespace tov::cp866 {

namespace {
void put_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

std::string char_utf8(unsigned char b, const Table& table) {
  std::string s;
  put_utf8(s, table[b]);
  return s;
}

std::string to_utf8(std::string_view bytes, const Table& table) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) put_utf8(out, table[b]);
  return out;
}

bool from_utf8(std::string_view utf8, std::string& out, const Table& table, std::size_t* bad_pos) {
  out.clear();
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t start = i;
    char32_t cp = decode_utf8(utf8, i);
    int b = cp == 0xFFFFFFFF ? -1 : byte_of(table, cp);
    // A character missing from the given table is tried in the other one. Tables are told apart by
    // address, so a copy of LITERAL_TABLE falls back to LITERAL_TABLE itself.
    if (b < 0 && cp != 0xFFFFFFFF) b = byte_of(&table == &LITERAL_TABLE ? DISPLAY_TABLE : LITERAL_TABLE, cp);
    if (b < 0) {
      // A byte offset into utf8; out keeps the bytes converted so far.
      if (bad_pos) *bad_pos = start;
      return false;
    }
    out += static_cast<char>(b);
  }
  return true;
}

}  // namespace tov::cp866
