// The chart of accounts: a tree of three levels (root, accounts, subaccounts) of 1565-byte
// records, its file acnt.a3p with the backup acnt.bak and the closing-save variant acnt.e.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/shortstring.h"

namespace tov::account {

struct ACNTTYPE;
using PACNT = ACNTTYPE*;

// One node of a children list; owned by the parent, and owning its child record.
struct ACNTLISTTYPE {
  PACNT ACNT = nullptr;
  ACNTLISTTYPE* NEXT = nullptr;
};

// One parameter of a node (127 bytes on file).
struct PARAMTYPE {
  double PVALUE = 0;                 // value at the start of the year (subaccount)
  std::array<double, 13> PMONTH{};   // value set for each month 1..12; [0] see the balancing run
  ShortString<14> PNAME;             // name (account; its subaccounts share it)
};

// The tail of a node (1468 bytes from offset 97 of the record).
struct ACNTRESTTYPE {
  ShortString<100> NAME;
  std::array<unsigned char, 32> UNUSED198{};  // kept as read
  std::array<double, 13> MDEBET{};            // [1..12]
  std::array<double, 13> MCREDIT{};           // [1..12]
  std::array<PARAMTYPE, 10> PARAMS{};         // [1..9]
};
using PACNTRESTTYPE = ACNTRESTTYPE*;

// One node. On file the two links are written as 0 (none) or 1 (present).
struct ACNTTYPE {
  PACNT PARENT = nullptr;          // the root points to itself
  STR10 CODE;
  double SALDO = 0;                // opening balance, debit positive
  unsigned char AFLAG = 0;         // type letter: А active, П passive, Д active-passive, Н off-balance
  std::int32_t SUBNUM = 0;         // number of children
  ACNTLISTTYPE* SUBLIST = nullptr; // first node of the children list
  std::uint32_t FIELD32 = 0;       // cleared on creation and load
  std::uint32_t UNUSED36 = 0;      // kept as read
  std::uint16_t DSTALE = 0;        // months whose MDEBET is not stored
  std::uint16_t CSTALE = 0;        // months whose MCREDIT is not stored
  std::array<std::uint16_t, 10> PSTALE{};  // [1..9]
  std::uint8_t CURMONTH = 0;
  double CURDEBET = 0;
  double CURCREDIT = 0;
  std::uint8_t NAMELEN = 0;
  std::uint8_t VISIBLE = 0;
  double FDDEBET = 0;
  double FDCREDIT = 0;
  ACNTRESTTYPE REST;
};

// File layout.
constexpr std::size_t HEAD_SIZE = 97;
constexpr std::size_t PARAM_SIZE = 127;
constexpr std::size_t REST_SIZE = 101 + 32 + 96 + 96 + 9 * PARAM_SIZE;
constexpr std::size_t RECORD_SIZE = HEAD_SIZE + REST_SIZE;
static_assert(RECORD_SIZE == 1565, "an account record is 1565 bytes on file");

// The 1565-byte image of a node, and back (links on file carry no data).
void encode_acnt(const ACNTTYPE& a, std::string& out);
void decode_acnt(const unsigned char* image, ACNTTYPE& a);

// Type letters (CP866).
constexpr unsigned char ACTIVE = 128;          // А
constexpr unsigned char PASSIVE = 143;         // П
constexpr unsigned char ACTIVE_PASSIVE = 132;  // Д
constexpr unsigned char OFF_BALANCE = 141;     // Н
constexpr unsigned char UNSET_TYPE = 173;      // a new top-level account: counts as Н

extern PACNT ACCOUNTS;      // the root
extern PACNT ACNT;          // the current node
extern std::int32_t ACNTSIZE;
extern bool ACNT_CHANGEFLAG;

// Month sets: bit m for month m (1..12).
std::uint16_t MYINCLUDE(std::uint16_t set, int month);
std::uint16_t MYEXCLUDE(std::uint16_t set, int month);
bool MYIN(std::uint16_t set, int month);
void MYADDTO(std::uint16_t& set, std::uint16_t other);
std::uint16_t MYRANGE(int a, int b);
bool MYSUBSET(std::uint16_t a, std::uint16_t b);

void START_UNIT();
// Loading at start: the chart, the account index; the status record and the registers follow
// in the start-up order.
void INIT_ACCOUNT_UNIT();
void LOADACCOUNTS();
// full: acnt.a3p with acnt.bak (true) or the closing save acnt.e (false); console: messages on
// standard output. False when nothing was written (too little space, no backup possible).
bool SAVEACCOUNTS(bool full, bool console);
// Writes the tree from ACCOUNTS to path safely (a new file beside it, renamed into place);
// a write error is a fatal file error with the save's place codes.
void write_chart(const std::string& path, bool full);
// Releases the whole tree (ACCOUNTS and ACNT become nil).
void UNLOADACCOUNTS();

void INITACNT(ACNTTYPE& node, PACNT parent, std::string_view code, std::string_view name);
// Both return the error text the account editors show (empty on success); it goes to
// ERRORTEXT once the window toolkit is in.
std::string MKACNT(std::string_view code);
std::string RMACNT(PACNT node, bool noask);
void CHACNT(std::string_view code);
PACNT ACNTP(std::string_view code);
bool UNICACNTNAME(std::string_view code, PACNT node);
bool ISME(std::string_view code1, std::string_view code2);
std::int32_t NSUBACC(PACNT node);
std::int64_t HOWMANYACC();
std::int64_t HOWMANYSUBACC();
void SORTACCOUNTS();
void SORTACNT(PACNT node);
void INITACACHE();
std::int64_t TOTALFULLACNTSIZE(PACNT node);
std::int64_t TOTALREALACNTSIZE(PACNT node);
std::int64_t TOTALACNTNUM(PACNT node);

PACNTRESTTYPE GETZ(PACNT node);       // the tail, NAMELEN refreshed
void PUTZ(PACNTRESTTYPE rest, PACNT node);
void PUTOUT(const ACNTRESTTYPE& rest, PACNT node);

void REMOVESPACES(STR10& code);
ShortString<100> WITHOUTALFA(std::string_view name);
ShortString<100> WITHOUTSPACES(std::string_view name);

}  // namespace tov::account
