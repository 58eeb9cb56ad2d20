// Enciphered form files. After two header lines comes the starting position in the key table
// as four hexadecimal digits, then every byte of the form as two hexadecimal digits, each
// XORed with the next byte of the key table and with the key's constant.
#include <string>

#include "base/cp866.h"
#include "base/fileio.h"
#include "forms/compunit.h"
#include "frame/optflags.h"

namespace tov::compunit {

namespace {

constexpr std::size_t HEADER_LINE_MAX = 255;
// The second line, its line feed and the four digits of the starting position together.
constexpr std::size_t SECOND_LINE_AND_START = 59;
constexpr char SECOND_LINE_MARK[] = "EN..";

// The program's own key, for work directories without a key file of their own.
const FormKey& builtin_key() {
  static const FormKey key = [] {
    FormKey k;
    k.table.resize(KEY_TABLE_SIZE);
    std::uint32_t x = 0x2545F491u;
    for (char& c : k.table) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      c = static_cast<char>(x >> 24);
    }
    k.constant_byte = 0xA5;
    return k;
  }();
  return key;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char HEX[] = "0123456789ABCDEF";

void damaged() { COMPILER_ERR(std::string("Ошибка чтения файла "_866) + COMP_EMG_FILE.str()); }

}  // namespace

bool load_form_key(FormKey& key) {
  const std::string path = optflags::workfile(KEY_FILE_NAME);
  if (!fio::exists(path)) {
    key = builtin_key();
    return true;
  }
  std::string data;
  if (!fio::read_file(path, data) || data.size() != KEY_TABLE_SIZE + 1) {
    fio::clear_error();
    COMP_POS = 0;
    COMPILER_ERR(std::string(" Файл ключа "_866) + KEY_FILE_NAME +
                 std::string(" повреждён: в нём должно быть 30001 байт"_866));
    return false;
  }
  key.table = data.substr(0, KEY_TABLE_SIZE);
  key.constant_byte = static_cast<unsigned char>(data[KEY_TABLE_SIZE]);
  return true;
}

bool decipher_form(std::string_view bytes, const FormKey& key, std::string& text) {
  text.clear();
  COMP_POS = 0;
  const std::size_t first_end = bytes.find('\n');
  const std::size_t second_end = first_end == std::string_view::npos ? first_end : bytes.find('\n', first_end + 1);
  if (first_end == std::string_view::npos || second_end == std::string_view::npos) {
    damaged();
    return false;
  }
  if (first_end > HEADER_LINE_MAX || second_end - first_end - 1 > HEADER_LINE_MAX) {
    COMPILER_ERR(std::string(" Строка заголовка зашифрованной формы длиннее 255 знаков: "_866) +
                 COMP_EMG_FILE.str());
    return false;
  }
  std::size_t at = second_end + 1;
  if (bytes.size() < at + 4) {
    damaged();
    return false;
  }
  unsigned start = 0;
  for (int i = 3; i >= 0; --i) {
    int d = hex_value(bytes[at + static_cast<std::size_t>(i)]);
    if (d < 0) {
      damaged();
      return false;
    }
    start = start * 16 + static_cast<unsigned>(d);
  }
  at += 4;
  // The payload's length follows from the file's size; a file cut short yields what it holds.
  const std::size_t header = first_end + 1 + SECOND_LINE_AND_START;
  std::size_t pairs = bytes.size() > header ? (bytes.size() - header) / 2 : 0;
  pairs = std::min(pairs, (bytes.size() - at) / 2);
  std::size_t k = (start / 2) % KEY_TABLE_SIZE;
  for (std::size_t i = 0; i < pairs; ++i) {
    int lo = hex_value(bytes[at + 2 * i]);
    int hi = hex_value(bytes[at + 2 * i + 1]);
    if (lo < 0 || hi < 0) {
      damaged();
      return false;
    }
    char c = static_cast<char>((lo | hi << 4) ^ static_cast<unsigned char>(key.table[k]) ^ key.constant_byte);
    k = (k + 1) % KEY_TABLE_SIZE;
    if (c != '\r') text += c;
  }
  return true;
}

std::string encipher_form(std::string_view text, const FormKey& key, std::size_t start) {
  start %= KEY_TABLE_SIZE;
  std::string out = "* enciphered form\n";
  std::string second = SECOND_LINE_MARK;
  second.resize(SECOND_LINE_AND_START - 4 - 1, '.');
  out += second;
  out += '\n';
  const unsigned v = static_cast<unsigned>(start * 2);
  for (int i = 0; i < 4; ++i) out += HEX[(v >> (4 * i)) & 15];
  std::size_t k = start;
  for (char c : text) {
    unsigned b = static_cast<unsigned char>(c) ^ static_cast<unsigned char>(key.table[k]) ^ key.constant_byte;
    k = (k + 1) % KEY_TABLE_SIZE;
    out += HEX[b & 15];
    out += HEX[b >> 4];
  }
  return out;
}

}  // namespace tov::compunit
