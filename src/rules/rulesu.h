// The operation-type tree: branches (groups, operation types, question, loop and period
// branches) and postings, its file cas.rul, fragment files, the tree edits and the walk along
// an operation's path.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/shortstring.h"

// Records of other modules that compiled postings point at.
namespace tov::account { struct ACNTTYPE; }
namespace tov::cross { struct CROSSTYPE; }
namespace tov::compunit { struct CMD_TYPE; }

namespace tov::rulesu {

constexpr int CAS_SLOTS = 15;                  // children of a branch
constexpr std::size_t CAS_RECORD_SIZE = 321;   // one node in cas.rul and fragment files
constexpr std::uint32_t BALLOON_MARKER = 31415926;
constexpr std::size_t BALLOON_FILE_LENGTH = 200;
// Levels below the root that a file may hold and the edits may build. The rules screen keeps
// trees to 12 levels; anything deeper than this is damage, and is refused before it could
// exhaust the stack of a recursive walk elsewhere in the program.
constexpr int MAX_CAS_DEPTH = 1000;

// The rule part of a posting: the text as typed and what compilation fills in.
struct POSTINGTYPE {
  ShortString<48> RULE;
  STR10 DEBET;
  STR10 CREDIT;
  STR10 PARAM;
  account::ACNTTYPE* DEBETACNT = nullptr;
  account::ACNTTYPE* CREDITACNT = nullptr;
  cross::CROSSTYPE* CROSS = nullptr;
  std::int16_t THIRDPOS = 0;
  ShortString<15> FILE;
  bool CONSTFLAG = false;
  double CONSTVALUE = 0;
  bool DOCFLAG = false;
  bool HOTKEYFLAG = false;
  bool BREAKFLAG = false;
  bool CONTINUEFLAG = false;
  bool USESSUMMA = false;
  compunit::CMD_TYPE* PROG = nullptr;  // owned: freed with ERASE_PROG with its node
  std::int32_t PRAGMA1 = -1;
  std::int32_t PRAGMA2 = -1;
  bool MULTILINE = false;
  std::int64_t PROFILE = 0;
};

struct CASTYPE;
using PCAS = CASTYPE*;
using CASOWNER = std::unique_ptr<CASTYPE>;

// One node of the tree. A branch owns its children (slots 0..14 here, 1..15 in the file's
// terms; empty slots are null); a posting has none and keeps its rule in POST.
struct CASTYPE {
  std::uint8_t KIND = 0;              // 0 branch, 1 posting
  PCAS PARENT = nullptr;              // the root's parent is the root itself
  ShortString<25> NAME;               // branch name; empty for a posting
  bool PREBALANCE = false;            // set by compilation on an operation type
  std::unique_ptr<ShortString<255>> BALLOON;  // help text, or none
  std::array<CASOWNER, CAS_SLOTS> CHILD;
  POSTINGTYPE POST;
  bool TEXTANSWER = false;            // question branch: the answer is a text

  CASTYPE() = default;
  CASTYPE(const CASTYPE&) = delete;
  CASTYPE& operator=(const CASTYPE&) = delete;
  ~CASTYPE();  // frees the subtree without recursion

  bool is_posting() const { return KIND != 0; }
};

// The answer to a question branch as it stands in an operation's path slot (26 bytes, the
// image of a 25-character slot): "?" and the first 9 characters of the question, the two
// characters of the variable, the answer, one spare byte.
struct STRTYPER {
  ShortString<10> TEXT;
  char VAR1 = ' ';
  char VAR2 = ' ';
  ShortString<11> ANSWER;
  std::uint8_t SPARE = 0;
};
constexpr std::size_t STRTYPER_SIZE = 26;
STRTYPER slot_to_answer(const ShortString<25>& slot);
ShortString<25> answer_to_slot(const STRTYPER& answer);

// What a refused operation leaves for the screen: the text for ERRORTEXT or a message, and
// the Alt key (2: operations screen, 6: rules screen) put into the event record, or 0.
struct Refusal {
  std::string text;
  int alt_digit = 0;
  explicit operator bool() const { return !text.empty(); }
};

// The tree.
extern CASOWNER RULES;     // the root
extern PCAS CAS;           // the current node
extern CASOWNER CUTPTR;    // the subtree cut out and not yet pasted
extern ShortString<12> TREEFRAGMENTNAME;
extern bool RULESU_CHANGEFLAG;
extern bool TREE_READY;
extern std::int32_t TREE_STR_COUNTER;
extern STR10 LOOPNAME;     // loop account met on the path being walked
extern STRTYPER QRESULT;   // the last question parsed by GETQRESULT

// Module start (phase 1): an empty tree store, nothing read.
void START_UNIT();
// The module start of the first main-menu pass: loads cas.rul.
void INIT_RULESU_UNIT();

// Loading and saving.
void LOADRULES();
// Writes the whole tree to cas.rul, keeping the previous file as cas.bak. When the disk lacks
// room nothing is written, the change flag stays set, and the refusal holds the message (in
// console mode "Not enough the disk space!" goes to standard output).
Refusal SAVERULES(bool console);
std::int64_t TOTALOLDCASSIZE(const CASTYPE* node);

// The file image of a subtree in pre-order, and a subtree read back from such an image.
std::string encode_tree(const CASTYPE& node);
struct TreeRead {
  CASOWNER root;
  std::size_t records = 0;      // records that make up the tree
  int place = 0;                // place code of the failure, 0 when read whole
  int error = 0;                // the error code for that place
  std::string reason;           // what is wrong, for tools
};
// Reads a tree from the start of a file image; the root's parent is `parent` (itself when
// null). Truncation and nesting beyond MAX_CAS_DEPTH fail with read_place.
TreeRead decode_tree(std::string_view bytes, PCAS parent, int read_place);
// Reads a whole tree file: open failure gives place 0 and error != 0 with no root.
TreeRead read_tree_file(const std::string& path, PCAS parent, int read_place, int close_place);

// Nodes. A refusal of MKCAS, MKGRP, RMCAS and CHCAS is also put into ERRORTEXT, with its Alt
// key in the event record; the refusals of CUTCAS, PASTECAS and the fragment operations are
// shown as messages. The lower-case forms do the same without the screen and only return it.
void INITCAS(CASTYPE& node, PCAS parent, std::string_view text, bool is_posting);
Refusal MKCAS(std::string_view name);
Refusal MKGRP(std::string_view text);
// Removes a node without children after asking " Удаление. Вы увеpены?  ".
Refusal RMCAS(PCAS node);
Refusal remove_node(PCAS node, bool confirmed);
void SWAPCAS(PCAS node);
Refusal CUTCAS();
Refusal cut_current();
Refusal PASTECAS();
Refusal paste_cut();
bool LASTCAS(const CASTYPE* node);
bool CASUSESSUMMA(const CASTYPE* node);
void CLEARTREEREADY();
int cas_depth(const CASTYPE* node);  // 0 for the root or a detached node

// Fragment files (TREEFRAGMENTNAME in the work directory).
Refusal SAVECASINFILE();
Refusal save_fragment();
// Reads the fragment into CUTPTR. False when nothing was loaded (no file, or a damaged one,
// which is refused with a message); CUTPTR then keeps its value and nothing must be pasted.
bool LOADCUTPTRFROMFILE();
bool load_fragment(Refusal* why = nullptr);
// Asks for the fragment name in a window at `row` below the top offset; true on Enter.
bool ASKTREEFRAGMENTNAME(int row, bool saving);

// Walking an operation's path.
Refusal CHCAS(const ShortString<25>& slot);
Refusal GETQRESULT(std::string_view text, const STRTYPER* record);

}  // namespace tov::rulesu
