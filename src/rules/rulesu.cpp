// The operation-type tree in memory: its nodes, the edits, and the walk along an operation's
// path. Its files are in rulesu_file.cpp.
#include "rules/rulesu.h"

#include <cstdlib>
#include <vector>

#include "base/codec.h"
#include "base/cp866.h"
#include "forms/compunit.h"
#include "frame/optflags.h"
#include "print/rupunit.h"
#include "ui/winmenu.h"

namespace tov::rulesu {

// The root owns the tree: each node owns its children through CHILD, while PARENT and CAS merely
// point. CAS must therefore be moved or cleared before the node it points to is freed.
CASOWNER RULES;
PCAS CAS = nullptr;
// Holds one detached subtree between cut and paste; another cut replaces it and frees the former
// one.
CASOWNER CUTPTR;
ShortString<12> TREEFRAGMENTNAME = std::string_view("1.rul");
bool RULESU_CHANGEFLAG = false;
bool TREE_READY = false;
std::int32_t TREE_STR_COUNTER = 0;
// Account of the loop branch met on the current walk. It must be empty when a new path is begun,
// because a filled one makes walk_loop_branch report a second loop.
STR10 LOOPNAME;
STRTYPER QRESULT;

namespace {

// A refusal kept in ERRORTEXT (which holds 80 characters), with its Alt key put into the
// event record for the screen that should open.
Refusal report_error(std::string text, int alt_digit = 0) {
  // The cut applies to the returned text as well, so the caller and ERRORTEXT hold the same words.
  if (text.size() > 80) text.resize(80);
  winmenu::ERRORTEXT = text;
  if (alt_digit) {
    winmenu::EVENT.key = static_cast<std::uint8_t>(231 + alt_digit);  // Alt-1 is 232
    winmenu::EVENT.alt = true;
  }
  return {std::move(text), alt_digit};
}

// A refusal shown as a message.
Refusal show(Refusal r) {
  if (r) winmenu::MSG(r.text);
  return r;
}

bool same_name(std::string_view a, std::string_view b) { return rupunit::EQSTRRUP(a, b); }

// MEMCHK_ for one node, not fatal: on shortage ERRORTEXT holds its text.
bool memory_for_node() {
  // The check reports through ERRORTEXT, so an older text is put aside lest it pass for a
  // shortage. It comes back on success; on a shortage the new text stays for the caller to return.
  ShortString<80> before = winmenu::ERRORTEXT;
  winmenu::ERRORTEXT.clear();
  winmenu::MEMCHK_(184, false);
  if (!winmenu::ERRORTEXT.empty()) return false;
  winmenu::ERRORTEXT = before;
  return true;
}

// A number at the start of a text, as far as it reads: blanks, sign, digits, a fraction and an
// exponent; 0 when nothing reads.
double leading_number(std::string_view s) {
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  std::string num;
  auto digits = [&] {
    std::size_t n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') num += s[i++], ++n;
    return n;
  };
  if (s[i] == '-' || s[i] == '+') num += s[i++];
  std::size_t whole = digits();
  // At least one digit must stand before the point, so ".5" reads as 0.
  if (whole == 0) return 0;
  if (i < s.size() && s[i] == '.') {
    num += s[i++];
    digits();
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // An exponent without digits is given back: "12e+" reads as 12, while "1.5E2x" reads as 150.
    std::size_t save = i;
    std::string mant = num;
    num += s[i++];
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) num += s[i++];
    if (digits() == 0) {
      num = mant;
      i = save;
    }
  }
  return std::strtod(num.c_str(), nullptr);
}

int first_empty_slot(const CASTYPE& node) {
  for (int i = 0; i < CAS_SLOTS; ++i)
    if (!node.CHILD[i]) return i;
  return -1;
}

int slot_of(const CASTYPE& parent, const CASTYPE* child) {
  for (int i = 0; i < CAS_SLOTS; ++i)
    if (parent.CHILD[i].get() == child) return i;
  return -1;
}

// Levels below `node` (0 for a node without children), walked without recursion.
int subtree_height(const CASTYPE& node) {
  // Pairs of node and depth wait on an explicit stack, so a deep tree does not use up the call
  // stack. The largest depth met is the height: a branch with one posting gives 1.
  int height = 0;
  std::vector<std::pair<const CASTYPE*, int>> stack{{&node, 0}};
  while (!stack.empty()) {
    auto [n, d] = stack.back();
    stack.pop_back();
    if (d > height) height = d;
    if (n->is_posting()) continue;
    for (const auto& c : n->CHILD)
      if (c) stack.emplace_back(c.get(), d + 1);
  }
  return height;
}

// Leaves ERRORTEXT alone. MKCAS and MKGRP pass the text on through report_error, while paste_cut
// returns it as it is.
Refusal too_deep() {
  return {" Глубина деpева не может пpевышать "_866.str() + std::to_string(MAX_CAS_DEPTH) + " уpовней"_866.str(), 0};
}

// A change makes the prepared state of the tree stale, so the change mark and the loss of
// readiness go together.
void tree_changed() {
  RULESU_CHANGEFLAG = true;
  CLEARTREEREADY();
}

}  // namespace

// Children are moved to a list before they are freed, so each node dies with empty slots and
// destructors do not nest with the depth of the tree. A listed node has its program erased in the
// loop and again in its own destructor, so ERASE_PROG has to accept an erased program.
CASTYPE::~CASTYPE() {
  compunit::ERASE_PROG(POST.PROG);
  std::vector<CASOWNER> doomed;
  for (auto& c : CHILD)
    if (c) doomed.push_back(std::move(c));
  while (!doomed.empty()) {
    CASOWNER n = std::move(doomed.back());
    doomed.pop_back();
    for (auto& c : n->CHILD)
      if (c) doomed.push_back(std::move(c));
    compunit::ERASE_PROG(n->POST.PROG);
  }
}

// An answer record fills the whole 26-byte slot: 11 bytes of text, two variable characters, 12
// bytes of answer and a spare byte. TEXT lies at the start, so the slot's own length byte is that
// of TEXT.
STRTYPER slot_to_answer(const ShortString<25>& slot) {
  const auto& img = slot.image();
  codec::Reader r(img.data(), img.size());
  STRTYPER a;
  r.str(a.TEXT);
  a.VAR1 = static_cast<char>(r.u8());
  a.VAR2 = static_cast<char>(r.u8());
  r.str(a.ANSWER);
  a.SPARE = r.u8();
  return a;
}

ShortString<25> answer_to_slot(const STRTYPER& a) {
  std::string bytes;
  codec::Writer w(bytes);
  w.str(a.TEXT).u8(static_cast<std::uint8_t>(a.VAR1)).u8(static_cast<std::uint8_t>(a.VAR2)).str(a.ANSWER).u8(a.SPARE);
  static_assert(11 + 1 + 1 + 12 + 1 == STRTYPER_SIZE);
  ShortString<25> slot;
  // The whole image is written, length byte included, so view() of the slot shows just TEXT and
  // the answer stays behind it. Copying the slot by its view would lose the answer.
  for (std::size_t i = 0; i < STRTYPER_SIZE; ++i) slot.image()[i] = static_cast<unsigned char>(bytes[i]);
  return slot;
}

void START_UNIT() {
  RULES.reset();
  // The tree has just been freed, so the current node must not keep pointing into it.
  CAS = nullptr;
  CUTPTR.reset();
  TREEFRAGMENTNAME = std::string_view("1.rul");
  RULESU_CHANGEFLAG = false;
  TREE_READY = false;
  TREE_STR_COUNTER = 0;
  LOOPNAME.clear();
  QRESULT = STRTYPER{};
  // CLEARPROFILERCOUNTERS: arrives with rule compilation (the tree is empty here anyway).
}

void INIT_RULESU_UNIT() {
  // The rules-screen buffers and its empty-line text: arrive with the rules editor screen.
  LOADRULES();
}

void INITCAS(CASTYPE& node, PCAS parent, std::string_view text, bool is_posting) {
  node.NAME = text;
  node.PARENT = parent;
  node.KIND = is_posting ? 1 : 0;
  node.BALLOON.reset();
  node.PREBALANCE = false;
  node.TEXTANSWER = false;
  // Erased while POST still refers to it; the assignment below overwrites that reference.
  compunit::ERASE_PROG(node.POST.PROG);
  node.POST = POSTINGTYPE{};
  if (is_posting) {
    // A posting keeps its text in POST.RULE and has no name. Since a blank name matches nothing in
    // same_name, the walk by name passes over postings.
    node.NAME.clear();
    node.POST.RULE = text;
  }
  for (auto& c : node.CHILD) c.reset();
}

void CLEARTREEREADY() {
  TREE_READY = false;
  // The forms menu's tree-ready mark: arrives with the forms menu.
  optflags::NOBALANCE = true;
}

// The root has depth 0. A node that is its own parent counts as a root too, which also ends the
// loop.
int cas_depth(const CASTYPE* node) {
  int depth = 0;
  while (node && node->PARENT && node->PARENT != node) {
    node = node->PARENT;
    ++depth;
  }
  return depth;
}

// A node holds either branches or postings, not both, and sibling branches differ after folding.
// These checks come before the allocation, so a refusal leaves the tree as it was. CAS stays on
// the parent, ready for another branch. An empty Refusal is also returned when there is no branch
// to add to.
Refusal MKCAS(std::string_view name) {
  if (!CAS || CAS->is_posting()) return {};
  for (const auto& c : CAS->CHILD)
    if (c && c->is_posting()) return report_error(" Не могу создать ветвь, так как есть последующие пpоводки"_866.str());
  for (const auto& c : CAS->CHILD)
    if (c && same_name(c->NAME.view(), name))
      return report_error(" Не могу создать ветвь "_866.str() + "\"" + std::string(name) + "\"" +
                            ". Такая ветвь уже имеется."_866.str(),
                        2);
  int slot = first_empty_slot(*CAS);
  if (slot < 0) return report_error(" Не могу создать новую ветвь. Слишком много ветвей от одной ветви."_866.str(), 2);
  // The new node lies one level below CAS, hence the + 1.
  if (cas_depth(CAS) + 1 > MAX_CAS_DEPTH) return report_error(too_deep().text);
  if (!memory_for_node()) return {winmenu::ERRORTEXT.str(), 0};
  CAS->CHILD[slot] = std::make_unique<CASTYPE>();
  INITCAS(*CAS->CHILD[slot], CAS, name, false);
  tree_changed();
  return {};
}

Refusal MKGRP(std::string_view text) {
  if (!CAS) return {};
  while (CAS->is_posting() && CAS->PARENT && CAS->PARENT != CAS) CAS = CAS->PARENT;
  // Still a posting after the climb means that it has no parent to hold a sibling.
  if (CAS->is_posting()) return {};
  for (const auto& c : CAS->CHILD)
    if (c && !c->is_posting()) return report_error(" Не могу создать пpоводку, так как есть последующие ветви"_866.str());
  int slot = first_empty_slot(*CAS);
  if (slot < 0)
    return report_error(" Не могу добавить пpоводку, так как гpуппа пpоводок имеет пpедельный pазмеp"_866.str());
  if (cas_depth(CAS) + 1 > MAX_CAS_DEPTH) return report_error(too_deep().text);
  if (!memory_for_node()) return {winmenu::ERRORTEXT.str(), 0};
  CAS->CHILD[slot] = std::make_unique<CASTYPE>();
  INITCAS(*CAS->CHILD[slot], CAS, text, true);
  // The new posting becomes current; a following call climbs back to its branch and adds the next
  // posting beside it.
  CAS = CAS->CHILD[slot].get();
  return {};
}

namespace {
bool has_children(const CASTYPE& node) {
  if (node.is_posting()) return false;
  for (const auto& c : node.CHILD)
    if (c) return true;
  return false;
}
}  // namespace

// Children are checked before the confirmation, so a refusal is reported even with confirmed
// false. RMCAS relies on this order.
Refusal remove_node(PCAS node, bool confirmed) {
  if (!node) return {};
  if (has_children(*node))
    return report_error(" Не могу удалить ветвь так как есть последующие ветви или пpоводки"_866.str());
  if (!confirmed) return {};
  PCAS parent = node->PARENT;
  if (!parent || parent == node) return {};  // the root is never freed
  int slot = slot_of(*parent, node);
  if (slot < 0) return {};
  // CAS leaves for the parent before the node is freed, as it may be that very node.
  CAS = parent;
  parent->CHILD[slot].reset();
  tree_changed();
  return {};
}

Refusal RMCAS(PCAS node) {
  // There is nothing to ask about a node that is missing or cannot be removed; remove_node returns
  // its answer before it looks at the confirmation.
  if (!node || has_children(*node)) return remove_node(node, false);
  return remove_node(node, winmenu::AREYOUSURE(" Удаление. Вы увеpены?  "_866));
}

// Moves a node one place on among its siblings. Owners change slots but the nodes keep their
// addresses, so CAS and the PARENT pointers stay valid.
void SWAPCAS(PCAS node) {
  if (!node || !node->PARENT || node->PARENT == node) return;
  auto& slots = node->PARENT->CHILD;
  int filled = 0;
  // Closes the gaps first, so that the next slot is empty just when the node is the last sibling:
  // a, empty, b becomes a, b, empty.
  for (int i = 0; i < CAS_SLOTS; ++i)
    if (slots[i]) {
      if (i != filled) slots[filled] = std::move(slots[i]);
      ++filled;
    }
  int i = slot_of(*node->PARENT, node);
  if (i < 0) return;
  // The last slot has no neighbour, and slots[i + 1] below would lie outside the array.
  if (i == CAS_SLOTS - 1) {
    winmenu::BEEP();
    return;
  }
  // The last sibling changes places with the first: a, b, c with c chosen becomes c, b, a.
  if (!slots[i + 1]) std::swap(slots[i], slots[0]);
  else std::swap(slots[i], slots[i + 1]);
}

Refusal CUTCAS() { return show(cut_current()); }
Refusal PASTECAS() { return show(paste_cut()); }

Refusal cut_current() {
  if (!CAS) return {};
  if (CAS == RULES.get() || !CAS->PARENT || CAS->PARENT == CAS) return {" Нельзя отpезать коpень деpева"_866.str(), 0};
  PCAS parent = CAS->PARENT;
  int slot = slot_of(*parent, CAS);
  if (slot < 0) return {};
  // The subtree moves over whole, with its children, and whatever was cut before is freed here.
  CUTPTR = std::move(parent->CHILD[slot]);
  CUTPTR->PARENT = nullptr;  // detached until pasted: its old parent may be removed meanwhile
  CAS = parent;
  tree_changed();
  return {};
}

Refusal paste_cut() {
  if (!CUTPTR) return {" Еще нечего клеить. Сначала нужно отpезать."_866.str(), 0};
  if (!CAS) return {};
  if (CAS->is_posting()) return {" Нельзя клеить к листу деpева"_866.str(), 0};
  int slot = first_empty_slot(*CAS);
  if (slot < 0) return {};
  // The deepest node of the pasted part decides: pasting at depth 3 a subtree of height 2 reaches
  // 3 + 1 + 2 = 6. On refusal CUTPTR still holds the subtree.
  if (cas_depth(CAS) + 1 + subtree_height(*CUTPTR) > MAX_CAS_DEPTH) return too_deep();
  CUTPTR->PARENT = CAS;
  // The move empties CUTPTR, so one cut can be pasted once.
  CAS->CHILD[slot] = std::move(CUTPTR);
  tree_changed();
  return {};
}

// True when no further branch can be chosen below the node, which includes a branch that is still
// empty.
bool LASTCAS(const CASTYPE* node) {
  if (!node) return false;
  if (node->is_posting()) return true;
  for (const auto& c : node->CHILD)
    if (c && !c->is_posting()) return false;
  return true;
}

// Looks at the node itself or its direct postings, not at deeper levels.
bool CASUSESSUMMA(const CASTYPE* node) {
  if (!node) return false;
  if (node->is_posting()) return node->POST.USESSUMMA;
  for (const auto& c : node->CHILD)
    if (c && c->is_posting() && c->POST.USESSUMMA) return true;
  return false;
}

// Splits a question such as "?A1 Sum" into VAR1 A, VAR2 1 and TEXT "?Sum", leaving the result in
// QRESULT. The first character is skipped unread, so the caller must have checked for the "?". The
// answer starts as "0".
Refusal GETQRESULT(std::string_view text, const STRTYPER* record) {
  QRESULT = STRTYPER{};
  QRESULT.ANSWER = std::string_view("0");
  auto is_latin = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  std::size_t i = 1;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size()) return report_error(" Пустая стpока вопpоса"_866.str());
  if (!is_latin(text[i])) return report_error(" После ? должно идти имя пеpеменной (с латинской буквы)"_866.str());
  QRESULT.VAR1 = upper(text[i++]);
  if (i >= text.size()) return {};
  char c = text[i];
  if (!is_latin(c) && !(c >= '0' && c <= '9') && c != ' ')
    return report_error(" Втоpой символ пеpеменной должен быть латинской буквой или цифpой"_866.str());
  // For a one-letter name the second character becomes "?" and the blank is not consumed, since
  // the test below still needs it: "?A Sum" gives A, ? and "?Sum".
  QRESULT.VAR2 = c == ' ' ? '?' : upper(c);
  if (c != ' ') ++i;
  if (i >= text.size()) return {};
  if (text[i] != ' ') return report_error(" После имени пеpеменной должен идти пpобел"_866.str());
  QRESULT.TEXT = "?";
  QRESULT.TEXT.append(text.substr(i + 1));
  // An earlier answer is taken over just when the question text and both variable characters
  // agree; otherwise "0" stands.
  if (record && !record->TEXT.empty() && record->TEXT[0] == '?' && record->TEXT == QRESULT.TEXT &&
      record->VAR1 == QRESULT.VAR1 && record->VAR2 == QRESULT.VAR2)
    QRESULT.ANSWER = record->ANSWER;
  return {};
}

namespace {

Refusal wrong_path() { return report_error(" Непpавильно указан вид опеpации"_866.str(), 2); }

Refusal walk_loop_branch(std::string_view slot) {
  for (const auto& c : CAS->CHILD) {
    if (!c || !same_name(c->NAME.view(), slot)) continue;
    // Tested after the name has matched, so an unknown branch is reported as a wrong path rather
    // than as a second loop.
    if (!LOOPNAME.empty())
      return report_error("Ошибка: ветвь-цикл встpечается в этом виде опеpации более одного pаза"_866.str(), 2);
    // The account is the first word after the sign: both "#301 x" and "# 301 x" give 301.
    std::size_t b = 1;
    while (b < slot.size() && slot[b] == ' ') ++b;
    std::size_t e = slot.find(' ', b);
    std::string_view account = slot.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
    if (account.empty())
      return report_error("Ошибка: в описании ветви-цикла после знака # нет имени счета"_866.str(), 2);
    LOOPNAME = account;
    CAS = c.get();
    return {};
  }
  return wrong_path();
}

Refusal walk_question(const ShortString<25>& slot) {
  STRTYPER answer = slot_to_answer(slot);
  for (const auto& c : CAS->CHILD) {
    if (!c || c->NAME.empty() || c->NAME[0] != '?') continue;
    // QRESULT is shared and overwritten for each question tried; after a match it describes the
    // branch taken. A badly written question ends the walk with its own text, even if a later
    // sibling would match.
    Refusal bad = GETQRESULT(c->NAME.view(), nullptr);
    if (bad) return report_error(bad.text, 6);
    if (!same_name(QRESULT.TEXT.view(), answer.TEXT.view()) || QRESULT.VAR1 != answer.VAR1 ||
        QRESULT.VAR2 != answer.VAR2)
      continue;
    CAS = c.get();
    char v1 = answer.VAR1 >= 'a' && answer.VAR1 <= 'z' ? static_cast<char>(answer.VAR1 - 32) : answer.VAR1;
    char v2 = answer.VAR2 >= 'a' && answer.VAR2 <= 'z' ? static_cast<char>(answer.VAR2 - 32) : answer.VAR2;
    if (compunit::VALIDVARNAME(v1, v2)) {
      compunit::VARTYPE& v = compunit::VARREF(v1, v2);
      v.TEXT = answer.ANSWER.view();
      // A text answer gets the marker in place of a number. Otherwise the number is read from the
      // start of what VPPP returns, and 0 is stored when nothing reads.
      v.NUMBER = c->TEXTANSWER ? compunit::TEXT_MARKER : leading_number(winmenu::VPPP(answer.ANSWER.view()));
      v.ASSIGNED = true;
    }
    return {};
  }
  return wrong_path();
}

// Period branches match by their sign and the six characters after it (one blank skipped).
std::string_view period_part(std::string_view s) {
  // ">200203" and "> 200203" both give 200203, so the blank after the sign does not matter.
  std::size_t p = s.size() > 1 && s[1] == ' ' ? 2 : 1;
  return s.substr(p, 6);
}

Refusal walk_period(std::string_view slot) {
  for (const auto& c : CAS->CHILD) {
    if (!c) continue;
    std::string_view name = c->NAME.view();
    // The sign must agree, and the length test keeps the start position in period_part inside both
    // texts.
    if (name.empty() || name[0] != slot[0] || name.size() < 6 || slot.size() < 6) continue;
    if (period_part(name) == period_part(slot)) {
      CAS = c.get();
      return {};
    }
  }
  return wrong_path();
}

}  // namespace

// Takes one step down the tree, so a path is walked by calling it slot by slot from the top. The
// first character picks the way of matching, and an answer record shows its "?" there because TEXT
// lies first in the slot. CAS moves on a match and stays put on a refusal. With no current node or
// on a posting there is nothing to choose, and that is no refusal.
Refusal CHCAS(const ShortString<25>& slot) {
  if (!CAS || CAS->is_posting()) return {};
  std::string_view s = slot.view();
  if (!s.empty() && s[0] == '#') return walk_loop_branch(s);
  if (!s.empty() && s[0] == '?') return walk_question(slot);
  if (!s.empty() && (s[0] == '<' || s[0] == '>')) return walk_period(s);
  for (const auto& c : CAS->CHILD)
    if (c && same_name(c->NAME.view(), s)) {
      CAS = c.get();
      return {};
    }
  return wrong_path();
}

}  // namespace tov::rulesu
