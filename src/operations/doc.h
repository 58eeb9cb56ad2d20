// Operations: the 380-byte operation record, the month list of packed operations and the
// monthly operation files (YYYYMM.f3p), attached documents and the day address table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/shortstring.h"

namespace tov::doc {

using SLOTTYPE = ShortString<25>;

// One operation, in memory as on file.
struct DOCTYPE {
  std::uint8_t DFN = 0;   // attached document number, 2..255; 0 and 1: none
  std::int8_t DAY = 0;    // day of the month, 1..31
  std::int8_t POS = 0;    // position within the day
  double SUMMA = 0;
  ShortString<56> COMMENT;
  std::array<SLOTTYPE, 13> Q{};  // [1..12]: the path, then the answers; "?..." is an answer record
};
constexpr std::size_t DOC_SIZE = 1 + 1 + 1 + 8 + 57 + 26 * 12;
static_assert(DOC_SIZE == 380, "an operation record is 380 bytes on file");
constexpr std::size_t COMMENT_OFFSET = 11;

void encode_doc(const DOCTYPE& d, unsigned char* image);  // 380 bytes
void decode_doc(const unsigned char* image, DOCTYPE& d);

// A packed operation: a heap block whose first two bytes give its allocated size.
using PCOMPDOCTYPE = unsigned char*;
constexpr std::uint8_t WHOLE_SLOT = 254;  // marks a slot kept as its whole 26-byte image

// Positions of the month list run from 1; MAXDOC is one past the last usable one.
constexpr std::int32_t MAXDOC = 100000;

extern std::vector<PCOMPDOCTYPE> AD_;   // [1..MAXDOC]: the loaded month (filtered view when on)
extern std::vector<PCOMPDOCTYPE> XAD_;  // the full list while the filter is on
extern std::vector<std::int32_t> XNN_;  // filtered position -> position in the full list
extern std::int32_t LD;
extern std::int32_t XLD;
extern std::int32_t FLD;
extern bool FILTERFLAG;
extern std::int32_t LOADEDMONTH;
extern std::int32_t FIRSTFORSAVING;
extern std::int32_t LASTFORSAVING;
extern bool CHANGEFLAG;
extern std::array<std::array<std::uint8_t, 256>, 32> DFN_ARR;  // [day 1..31][number]
extern std::array<std::array<std::int32_t, 32>, 13> DAYADDR;   // [month 1..12][day 1..31]
extern const std::array<ShortString<2>, 13> ENGMONTH;          // "01".."12"

std::string SYM(int year, int month);  // 200203.f3p
std::int32_t FNDOCMONTH(int month);
void LOADDOC(int month);
// Writes the save range; false (after its message) when nothing or not everything could be
// written, in which case the month file is as it was before the save.
bool SAVEDOC();
PCOMPDOCTYPE PACK(PCOMPDOCTYPE p, const DOCTYPE& d);
void UNPACK(PCOMPDOCTYPE p, DOCTYPE& d);
int LENQ(const SLOTTYPE& slot);
void free_packed(PCOMPDOCTYPE p);
void INITD();
void DELD();
void SORTD(bool move_current_to_end);
// Returns the error text for ERRORTEXT (empty when the operations were exchanged or when there
// is no current operation).
std::string EXCHANGED();
void FINDLASTD();
void REINDEXMONTH();
// The operations filter of the journal: filter(i) tells whether operation i of the full list
// passes.
void SETFILTERON(bool (*filter)(std::int32_t));
void SETFILTEROFF();
std::string DFN_NAME(int month, int day, int number);
void INITDAYADDR();
void SETDAYADDR(int month, int day, std::int32_t value);
void INIT_DOC_UNIT();

// The attached-document number for an operation of the loaded month: kept when it has one,
// otherwise the first free one of its day. False when the day has none left.
bool take_document_number(DOCTYPE& d);

// The rollback journal of a month file: YYYYMM.f3j beside YYYYMM.f3p. A start that finds one
// puts the month file back from it.
std::string journal_name(const std::string& month_file);
void recover_month_journals();

// The toolkit's status line, messages and questions while the screen is open; without a screen
// (companion commands, tests) messages go to standard error, there is no status line, and a
// question counts as answered yes, since no one is there to ask.
void show_status(std::string_view cp866_text);
void show_message(std::string_view cp866_text);
bool ask(std::string_view cp866_question);
// Ends the program: on the screen through FATALERR (the message is acknowledged first) or,
// with fatal_message false, through ABORT; without a screen after the text on standard error.
[[noreturn]] void stop_program(std::string_view cp866_text, bool fatal_message = false);

}  // namespace tov::doc
