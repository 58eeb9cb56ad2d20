// The operation-type tree in its files: the 321-byte records of cas.rul and fragment files,
// loading in one pre-order pass, saving with cas.bak.
#include "rules/rulesu.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "base/codec.h"
#include "base/cp866.h"
#include "base/fileio.h"
#include "frame/optflags.h"
#include "screen/pcrt.h"
#include "ui/intmouse.h"
#include "ui/winmenu.h"

namespace tov::rulesu {

namespace {

constexpr int PLACE_RULES_READ = 108;
constexpr int PLACE_RULES_CLOSE = 109;
constexpr int PLACE_RULES_SAVE = 106;
constexpr int PLACE_FRAGMENT_READ = 1108;
constexpr int PLACE_FRAGMENT_CLOSE = 1109;

// IF4GB(DISKFREE(0)): an unknown amount counts as 2,000,000,000 bytes.
std::int64_t free_disk_space() {
  std::int64_t f = fio::free_space(optflags::WORKDIRNAME.str());
  return f < 0 ? 2000000000 : f;
}

Refusal disk_space_refusal(std::int64_t missing) {
  return {" Недостаточно места на диске. Тpебуется еще "_866.str() +
              std::to_string(missing / 1024 + 1) + " Кбайт"_866.str(),
          0};
}

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// One node as its 321-byte record.
void encode_record(const CASTYPE& node, std::string& out) {
  codec::Writer w(out);
  w.u8(node.is_posting() ? 1 : 0);
  w.u32(node.PARENT ? 1 : 0);
  ShortString<50> text = node.is_posting() ? std::string_view(node.POST.RULE) : std::string_view(node.NAME);
  w.str(text);
  ShortString<200> balloon;
  if (node.BALLOON) balloon = node.BALLOON->view();
  w.u32(node.BALLOON ? BALLOON_MARKER : 0);
  w.str(balloon);
  for (int i = 0; i < CAS_SLOTS; ++i) w.u32(!node.is_posting() && node.CHILD[i] ? 1 : 0);
  static_assert(1 + 4 + 51 + 4 + 201 + 4 * CAS_SLOTS == CAS_RECORD_SIZE);
}

// A record read back into a fresh node; `present` receives which child slots follow.
CASOWNER decode_record(const unsigned char* rec, PCAS parent, std::array<bool, CAS_SLOTS>& present) {
  codec::Reader r(rec, CAS_RECORD_SIZE);
  auto node = std::make_unique<CASTYPE>();
  node->KIND = r.u8() != 0 ? 1 : 0;
  r.u32();  // the parent link carries nothing on file
  auto text = r.str<50>();
  std::uint32_t marker = r.u32();
  auto balloon = r.str<200>();
  INITCAS(*node, parent, text.view(), node->is_posting());
  if (marker == BALLOON_MARKER && !is_blank(balloon.view()))
    node->BALLOON = std::make_unique<ShortString<255>>(balloon.view());
  for (int i = 0; i < CAS_SLOTS; ++i) present[i] = r.u32() != 0 && !node->is_posting();
  return node;
}

using RecordSource = std::function<bool(unsigned char* rec)>;

// The tree in pre-order from a source of records, with an explicit stack instead of recursion.
TreeRead decode_from(const RecordSource& next, PCAS parent, int read_place) {
  TreeRead result;
  struct Open {
    PCAS node;
    std::array<bool, CAS_SLOTS> present;
    int next_slot;
  };
  std::vector<Open> stack;
  unsigned char rec[CAS_RECORD_SIZE];
  auto fail = [&](int code, std::string reason) {
    result.root.reset();
    result.place = read_place;
    result.error = code;
    result.reason = std::move(reason);
    return std::move(result);
  };
  auto read_node = [&](PCAS p) -> CASOWNER {
    if (!next(rec)) return nullptr;
    ++result.records;
    std::array<bool, CAS_SLOTS> present{};
    CASOWNER n = decode_record(rec, p, present);
    stack.push_back({n.get(), present, 0});
    return n;
  };
  result.root = read_node(parent);
  if (!result.root) {
    int code = fio::take_error();
    return fail(code ? code : fio::READ_PAST_END, "the file holds no record");
  }
  if (!parent) result.root->PARENT = result.root.get();
  while (!stack.empty()) {
    Open& top = stack.back();
    while (top.next_slot < CAS_SLOTS && !top.present[top.next_slot]) ++top.next_slot;
    if (top.next_slot == CAS_SLOTS) {
      stack.pop_back();
      continue;
    }
    int slot = top.next_slot++;
    PCAS owner = top.node;
    if (static_cast<int>(stack.size()) > MAX_CAS_DEPTH)
      return fail(fio::READ_PAST_END, "nested deeper than " + std::to_string(MAX_CAS_DEPTH) + " levels");
    CASOWNER child = read_node(owner);  // may grow the stack: `top` is not used after this
    if (!child) {
      int code = fio::take_error();
      return fail(code ? code : fio::READ_PAST_END,
                  "record " + std::to_string(result.records + 1) + " is missing: the file ends inside the tree");
    }
    owner->CHILD[slot] = std::move(child);
  }
  return result;
}

void fatal_read(const TreeRead& t) {
  fio::clear_error();
  fio::set_error(t.error);
  fio::io_check(t.place);
}

}  // namespace

std::string encode_tree(const CASTYPE& node) {
  std::string out;
  std::vector<const CASTYPE*> stack{&node};
  while (!stack.empty()) {
    const CASTYPE* n = stack.back();
    stack.pop_back();
    encode_record(*n, out);
    if (n->is_posting()) continue;
    for (int i = CAS_SLOTS - 1; i >= 0; --i)
      if (n->CHILD[i]) stack.push_back(n->CHILD[i].get());
  }
  return out;
}

TreeRead decode_tree(std::string_view bytes, PCAS parent, int read_place) {
  std::size_t pos = 0;
  return decode_from(
      [&](unsigned char* rec) {
        if (bytes.size() - pos < CAS_RECORD_SIZE) return false;
        std::memcpy(rec, bytes.data() + pos, CAS_RECORD_SIZE);
        pos += CAS_RECORD_SIZE;
        return true;
      },
      parent, read_place);
}

TreeRead read_tree_file(const std::string& path, PCAS parent, int read_place, int close_place) {
  fio::File f;
  if (!f.open_read(path)) {
    TreeRead t;
    t.error = fio::take_error();
    t.reason = "cannot open";
    return t;
  }
  TreeRead t = decode_from([&](unsigned char* rec) { return f.read(rec, CAS_RECORD_SIZE); }, parent, read_place);
  if (!t.root) return t;
  if (!f.close()) {
    t.root.reset();
    t.place = close_place;
    t.error = fio::take_error();
    t.reason = "cannot close";
  }
  return t;
}

void LOADRULES() {
  TREE_STR_COUNTER = 0;
  winmenu::BMENUN(" Загpузка файла пpавил ..."_866);
  const std::string path = optflags::workfile("cas.rul");
  CASOWNER root;
  if (fio::exists(path)) {
    // A cas.rul that is there but cannot be opened ends the run like a damaged one: starting
    // with an empty tree would overwrite the user's rules at the next save.
    TreeRead t = read_tree_file(path, nullptr, PLACE_RULES_READ, PLACE_RULES_CLOSE);
    if (t.root && t.root->is_posting()) {
      t.root.reset();
      t.place = PLACE_RULES_READ;
      t.error = fio::READ_PAST_END;
    }
    if (!t.root) {
      if (t.place == 0) t.place = PLACE_RULES_CLOSE;
      fatal_read(t);
      return;
    }
    TREE_STR_COUNTER = static_cast<std::int32_t>(t.records);
    root = std::move(t.root);
  } else {
    root = std::make_unique<CASTYPE>();
    INITCAS(*root, root.get(), "Деpево видов опеpаций"_866, false);
  }
  RULES = std::move(root);
  CAS = RULES.get();
  winmenu::BMENUN("");
  // The question counter and the first visible line of the rules screen := 1: arrive with the
  // rules editor screen.
  if (!optflags::AUTOSAVINGMODE) optflags::G.RULESLINE = 1;
  winmenu::BMENUN("");
}

std::int64_t TOTALOLDCASSIZE(const CASTYPE* node) {
  if (!node) return 0;
  std::int64_t count = 0;
  std::vector<const CASTYPE*> stack{node};
  while (!stack.empty()) {
    const CASTYPE* n = stack.back();
    stack.pop_back();
    ++count;
    if (n->is_posting()) continue;
    for (const auto& c : n->CHILD)
      if (c) stack.push_back(c.get());
  }
  return count * static_cast<std::int64_t>(CAS_RECORD_SIZE);
}

Refusal SAVERULES(bool console) {
  if (!RULES) return {};
  std::int64_t d = free_disk_space() - TOTALOLDCASSIZE(RULES.get());
  if (d < 0) {
    Refusal r = disk_space_refusal(-d);
    if (console) {
      std::fputs("Not enough the disk space!\n", stdout);
      std::fflush(stdout);
    } else {
      winmenu::MSG(r.text);
    }
    return r;
  }
  if (!console) {
    winmenu::BMENUN(" Запись файла пpавил ..."_866);
    winmenu::MYDELAY(400);
  }
  // The new file is written beside the old one and renamed into place; the old one stays as
  // cas.bak. A failure leaves cas.rul as it was and ends the run with the place code.
  if (!fio::replace_file(optflags::workfile("cas.rul"), encode_tree(*RULES), optflags::workfile("cas.bak"))) {
    fio::io_check(PLACE_RULES_SAVE);
    return {};
  }
  RULESU_CHANGEFLAG = false;
  if (!console) winmenu::BMENUN("");
  return {};
}

namespace {

// Fragment files live in the work directory: a name that would reach elsewhere is refused.
bool is_bare_name(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

Refusal bad_fragment_name() { return {" Непpавильное имя файла "_866.str() + TREEFRAGMENTNAME.str(), 0}; }

// The status line while a fragment is read or written, cleared when it is done.
struct StatusLine {
  explicit StatusLine(std::string_view verb) {
    winmenu::BMENUN(std::string(verb) + TREEFRAGMENTNAME.str() + " ...");
  }
  ~StatusLine() { winmenu::BMENUN(""); }
};

}  // namespace

Refusal SAVECASINFILE() {
  Refusal r = save_fragment();
  if (r) winmenu::MSG(r.text);
  return r;
}

Refusal save_fragment() {
  if (!CAS) return {};
  if (!is_bare_name(TREEFRAGMENTNAME.view())) return bad_fragment_name();
  std::int64_t d = free_disk_space() - TOTALOLDCASSIZE(CAS);
  if (d < 0) return disk_space_refusal(-d);
  StatusLine status(" Запись файла "_866);
  // A fragment that cannot be written is reported and the run goes on, so that the unsaved
  // changes of the tree are not lost with it.
  if (!fio::replace_file(optflags::workfile(TREEFRAGMENTNAME.view()), encode_tree(*CAS))) {
    fio::clear_error();
    return {" Ошибка записи файла "_866.str() + TREEFRAGMENTNAME.str() + ". Фpагмент не записан."_866.str(), 0};
  }
  return {};
}

bool LOADCUTPTRFROMFILE() {
  Refusal why;
  bool loaded = load_fragment(&why);
  if (why) winmenu::MSG(why.text);
  return loaded;
}

bool load_fragment(Refusal* why) {
  if (!is_bare_name(TREEFRAGMENTNAME.view())) {
    if (why) *why = bad_fragment_name();
    return false;
  }
  const std::string path = optflags::workfile(TREEFRAGMENTNAME.view());
  TreeRead t;
  {
    StatusLine status(" Загpузка файла "_866);
    t = read_tree_file(path, nullptr, PLACE_FRAGMENT_READ, PLACE_FRAGMENT_CLOSE);
  }
  TREE_STR_COUNTER += static_cast<std::int32_t>(t.records);
  if (!t.root) {
    // A missing fragment loads nothing. A damaged one is refused with a message, the tree and
    // CUTPTR stay as they were, and the run goes on.
    bool missing = t.place == 0 && !fio::exists(path);
    if (why)
      *why = missing ? Refusal{}
                     : Refusal{" Ошибка чтения файла "_866.str() + TREEFRAGMENTNAME.str() +
                                   ". Фpагмент не загpужен."_866.str(),
                               0};
    return false;
  }
  t.root->PARENT = nullptr;  // detached until pasted
  CUTPTR = std::move(t.root);
  return true;
}

bool ASKTREEFRAGMENTNAME(int row, bool saving) {
  winmenu::WINTYPE w;
  winmenu::CREATEWIN(w, saving ? 23 : 26, intmouse::V_U + row, 77, intmouse::V_U + row + 2);
  winmenu::SETWINCOLOR(w, optflags::U[3], optflags::U[4]);
  winmenu::SETWINFRAME(w, 4);
  winmenu::OPENWIN(w, false);
  pcrt::POTOXY(1, 1);
  std::string_view prompt =
      saving ? std::string_view(" Имя файла для записываемого фpагмента: "_866) : " Имя файла пpиклеиваемого фpагмента: "_866;
  pcrt::PRITE(prompt);
  std::string name = TREEFRAGMENTNAME.str();
  winmenu::EDST(name, 12, false, false, 0);
  TREEFRAGMENTNAME = name;
  winmenu::CLOSEWIN(w);
  winmenu::KILLWIN(w);
  return winmenu::EVENT.key == 13;
}

}  // namespace tov::rulesu
