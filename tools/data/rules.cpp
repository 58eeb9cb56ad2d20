// cas.rul, cas.bak and fragment files (*.rul): the operation-type tree, one line a node,
// indented by level.
//
//   branch "Деpево видов опеpаций"        the top node of the file
//     branch 1 "Касса"                    a child: its slot (1..15) and its name
//       balloon "Операции с наличными"     the help text of the node above
//       branch 1 "Пpиход"
//         posting 1 "50 51"               a posting: its slot and its rule text
#include <cstdio>
#include <vector>

#include "base/cp866.h"
#include "base/fileio.h"
#include "data/kinds.h"
#include "data/textio.h"
#include "rules/rulesu.h"

namespace tov::datatool {

namespace {

using namespace datatext;
using rulesu::CASTYPE;

// The answer picks the place codes handed to the file layer: 108, 109 and 106 for cas.rul and
// cas.bak, 1108, 1109 and 1106 for a fragment. Callers strip the directory with base_name first,
// since the comparison is on the bare name.
bool is_fragment(const std::string& name) { return name != "cas.rul" && name != "cas.bak"; }

std::string base_name(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What kind of branch a name makes, as a comment for the reader; empty for a plain group.
std::string branch_note(const CASTYPE& n) {
  std::string_view name = n.NAME.view();
  if (name.empty()) return {};
  if (name[0] == '?') {
    // The parsed question is read back from the shared rulesu::QRESULT below, so no other question
    // may be parsed between this call and those reads.
    rulesu::Refusal bad = rulesu::GETQRESULT(name, nullptr);
    if (bad) return "question branch that does not parse:" + cp866::to_utf8(bad.text);
    std::string var(1, rulesu::QRESULT.VAR1);
    // A second character of '?' or blank means a one-letter variable: 'A' with '1' gives A1, 'A'
    // with '?' gives plain A.
    if (rulesu::QRESULT.VAR2 != '?' && rulesu::QRESULT.VAR2 != ' ') var += rulesu::QRESULT.VAR2;
    return "question branch, answer in variable " + var;
  }
  if (name[0] == '#') return "loop branch over the subaccounts of an account";
  if (name[0] == '<') return "period branch: before the month it names";
  if (name[0] == '>') return "period branch: from the month it names on";
  bool postings = false;
  for (const auto& c : n.CHILD) postings = postings || (c && c->is_posting());
  // Both conditions must hold: a posting among the direct children and LASTCAS accepting the node.
  // Otherwise the empty result makes dump_node leave the note out.
  return postings && rulesu::LASTCAS(&n) ? "operation type" : "";
}

// Writes one node in the form build_rules reads back. Slot 0 marks the top node and is not
// printed, because build_rules refuses a slot there.
void dump_node(const CASTYPE& n, int slot, int level, std::string& out) {
  std::string indent(2 * static_cast<std::size_t>(level), ' ');
  out += indent + (n.is_posting() ? "posting " : "branch ");
  if (slot > 0) out += std::to_string(slot) + " ";
  out += quote(n.is_posting() ? n.POST.RULE.view() : n.NAME.view()) + "\n";
  std::string note = n.is_posting() ? std::string() : branch_note(n);
  // The note is derived from the node, so it goes out as a '#' line, which split_lines skips when
  // the text is built again.
  if (!note.empty()) out += indent + "  # " + note + "\n";
  // The balloon sits one step deeper than its node, as build_rules demands: a node of level 1
  // starts at column 2 and its balloon at column 4.
  if (n.BALLOON) out += indent + "  balloon " + quote(n.BALLOON->view()) + "\n";
}

std::string dump_rules(const std::string& path) {
  bool fragment = is_fragment(base_name(path));
  rulesu::TreeRead t = rulesu::read_tree_file(path, nullptr, fragment ? 1108 : 108, fragment ? 1109 : 109);
  if (!t.root) {
    std::fprintf(stderr, "tovrk-data: %s: %s\n", path.c_str(), t.reason.c_str());
    // The pending error is cleared first so that io_check works on the error the tree read
    // returned; place 109 is used when the read gave none.
    fio::clear_error();
    fio::set_error(t.error);
    fio::io_check(t.place ? t.place : 109);
  }
  std::string out = "# " + base_name(path) + ": operation-type tree, " + std::to_string(t.records) +
                    " nodes in pre-order, 321 bytes each\n";
  // Compares the bytes the tree takes with the real file length. Two nodes of 321 bytes take 642,
  // so a file of 700 bytes gets a note about 58 bytes.
  std::int64_t size = static_cast<std::int64_t>(t.records * rulesu::CAS_RECORD_SIZE);
  std::string bytes;
  if (fio::read_file(path, bytes) && static_cast<std::int64_t>(bytes.size()) > size)
    out += "# " + std::to_string(bytes.size() - static_cast<std::size_t>(size)) +
           " bytes after the tree are not read by the program\n";
  // The second read only serves the note above, so an error it leaves must not spoil the dump.
  fio::clear_error();
  // Pre-order without recursion: (node, slot, level).
  struct Item {
    // Borrowed from the tree that t.root owns, which lives until dump_rules returns.
    const CASTYPE* node;
    int slot;
    int level;
  };
  std::vector<Item> stack{{t.root.get(), 0, 0}};
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    dump_node(*it.node, it.slot, it.level, out);
    if (it.node->is_posting()) continue;
    // Slots are pushed from the last to the first because the stack hands back the newest item.
    // With children in slots 1 and 3, slot 3 goes in first, then slot 1 comes out and its whole
    // subtree is printed before slot 3.
    for (int i = rulesu::CAS_SLOTS - 1; i >= 0; --i)
      if (it.node->CHILD[i]) stack.push_back({it.node->CHILD[i].get(), i + 1, it.level + 1});
  }
  return out;
}

// "1 "text"" or ""text"": the slot, when there is one, and the quoted text.
void split_slot(const Line& l, int& slot, std::string& text) {
  // Zero can only mean that no slot was written, since to_long below refuses numbers under 1.
  slot = 0;
  std::string value = l.value;
  if (!value.empty() && value[0] >= '0' && value[0] <= '9') {
    std::size_t sp = value.find(' ');
    // A copy of the line keeps its number and key for error messages while to_long sees the digits
    // alone.
    Line number = l;
    number.value = value.substr(0, sp);
    slot = static_cast<int>(to_long(number, 1, rulesu::CAS_SLOTS));
    value = sp == std::string::npos ? std::string() : value.substr(value.find_first_not_of(' ', sp));
  }
  Line quoted = l;
  quoted.value = value;
  text = to_text(quoted);
}

// Rebuilds the tree from indentation, then writes it in one go; a bad line throws before the file
// is touched. The open stack holds the path from the top node to the latest one, and a new node's
// parent is the nearest earlier node with a smaller indent. For indents 0, 2, 4, 2 the fourth line
// pops 4 and 2 and lands under 0.
void build_rules(const std::string& text, const std::string& path) {
  rulesu::CASOWNER root;
  struct Open {
    int indent;
    CASTYPE* node;
  };
  std::vector<Open> open;
  CASTYPE* last = nullptr;
  int last_indent = -1;
  for (const auto& l : split_lines(text)) {
    if (l.key == "balloon") {
      // A balloon leaves last and last_indent alone, so a second one under the same node replaces
      // the first.
      if (!last || l.indent <= last_indent) fail(l, "balloon: must follow its node, indented deeper");
      std::string b = to_text(l);
      if (b.size() > rulesu::BALLOON_FILE_LENGTH) fail(l, "balloon: longer than 200 characters");
      last->BALLOON = std::make_unique<ShortString<255>>(b);
      continue;
    }
    if (l.key != "branch" && l.key != "posting") fail(l, "unknown line " + l.key);
    bool posting = l.key == "posting";
    int slot;
    std::string name;
    split_slot(l, slot, name);
    // The length is measured after conversion to CP866, where a character is one byte, so Cyrillic
    // text is not counted double.
    if (name.size() > (posting ? 48u : 25u))
      fail(l, posting ? "posting: rule text longer than 48 characters" : "branch: name longer than 25 characters");
    while (!open.empty() && open.back().indent >= l.indent) open.pop_back();
    auto node = std::make_unique<CASTYPE>();
    // Ownership moves into root or a CHILD slot below, but the node stays at the same address, so
    // this pointer remains good for open and last.
    CASTYPE* made = node.get();
    if (!root) {
      if (slot) fail(l, "the top node has no slot number");
      // The top node has nothing above it and is passed as its own parent.
      rulesu::INITCAS(*node, node.get(), name, posting);
      root = std::move(node);
    } else {
      if (open.empty()) fail(l, "a second top node; indent it under the first");
      CASTYPE* parent = open.back().node;
      if (parent->is_posting()) fail(l, "a posting has no children");
      // Must precede the CHILD lookup, where slot 0 would index -1.
      if (!slot) fail(l, "a child needs its slot number 1..15");
      if (parent->CHILD[slot - 1]) fail(l, "slot " + std::to_string(slot) + " is taken");
      // The open stack now holds just the ancestors, so its size is the level of the new node.
      if (static_cast<int>(open.size()) > rulesu::MAX_CAS_DEPTH) fail(l, "nested too deep");
      rulesu::INITCAS(*node, parent, name, posting);
      parent->CHILD[slot - 1] = std::move(node);
    }
    // Postings are pushed too, so that a line indented under one finds it as parent and is
    // refused.
    open.push_back({l.indent, made});
    last = made;
    last_indent = l.indent;
  }
  if (!root) throw BuildError{"no node"};
  fio::replace_file(path, rulesu::encode_tree(*root));
  fio::io_check(is_fragment(base_name(path)) ? 1106 : 106);
}

}  // namespace

const FileKind RULES_KIND = {
    "operation-type tree (cas.rul, cas.bak, fragment files *.rul)",
    [](const std::string& name) {
      // The length test keeps out a file named just ".rul".
      return name == "cas.rul" || name == "cas.bak" || (name.size() > 4 && name.ends_with(".rul"));
    },
    dump_rules,
    build_rules,
};

}  // namespace tov::datatool
