// Unique operation codes (AAA-000..ZZZ-999) and the operation stamp in the comment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/shortstring.h"

namespace tov::unikey {

constexpr unsigned char STAMP_SEPARATOR = 250;

extern ShortString<7> UK;  // the last code issued or seen

void INIT_UNIKEY_UNIT();
ShortString<7> NEXTUNIKEY();
std::string TIMESTAMP();  // DDMMhhmmss
// A new code entered into the operation index with position; the stamped 56-character comment.
ShortString<56> NEWSTAMP(std::string_view text, int month, std::int32_t position);
std::string SELECTUNIKEY_(std::string_view comment, std::string& letter);
std::string SELECTUSERFROMCOMMENT(std::string_view comment);
std::string SELECTTIMEFROMCOMMENT(std::string_view comment);
// One record of start-up indexing: its code goes into the operation index; a code met twice in
// the year, or met in another month than its letter says, stops the program.
void FINDMAXUNIKEY(std::string_view comment, std::int32_t position, int month);

}  // namespace tov::unikey
