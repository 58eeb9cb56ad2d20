#include "accounts/account.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/codec.h"
#include "base/cp866.h"
#include "base/fileio.h"
#include "facts/facts.h"
#include "frame/index.h"
#include "frame/optflags.h"
#include "rules/rulesu.h"
#include "ui/winmenu.h"

namespace tov::account {

PACNT ACCOUNTS = nullptr;
PACNT ACNT = nullptr;
std::int32_t ACNTSIZE = static_cast<std::int32_t>(RECORD_SIZE);
bool ACNT_CHANGEFLAG = false;

namespace {

constexpr int PLACE_SAVE_WRITE = 118;
constexpr int PLACE_SAVE_CREATE = 119;
constexpr int PLACE_SAVE_CLOSE = 120;
constexpr int PLACE_LOAD_READ = 121;
constexpr int PLACE_LOAD_CLOSE = 125;
constexpr int BLOCK_RECORDS = 40;

constexpr std::array<std::uint16_t, 14> MONTH_MASK = {0,     2,     4,     8,      16,     32,     64,
                                                      128,   256,   512,   1024,   2048,   4096,   0};

std::uint16_t mask(int month) { return month >= 0 && month <= 13 ? MONTH_MASK[month] : 0; }

// Calls f(node) for node and its subtree in pre-order; stops early when f returns true.
template <class F>
bool preorder(PACNT node, F f) {
  if (!node) return false;
  if (f(node)) return true;
  for (ACNTLISTTYPE* l = node->SUBLIST; l; l = l->NEXT)
    if (l->ACNT != node && preorder(l->ACNT, f)) return true;
  return false;
}

void free_subtree(PACNT node) {
  ACNTLISTTYPE* l = node->SUBLIST;
  while (l) {
    ACNTLISTTYPE* next = l->NEXT;
    free_subtree(l->ACNT);
    delete l->ACNT;
    delete l;
    l = next;
  }
  node->SUBLIST = nullptr;
}

// Appends child at the end of a list whose last node is *tail.
void append_child(PACNT parent, PACNT child, ACNTLISTTYPE*& tail) {
  auto* l = new ACNTLISTTYPE{child, nullptr};
  if (tail) tail->NEXT = l;
  else parent->SUBLIST = l;
  tail = l;
  child->PARENT = parent;
}

// The loader's reader of acnt.a3p: records in blocks of 40, never past the end of the file.
class ChartReader {
 public:
  bool open(const std::string& path) {
    if (!file_.open_read(path)) return false;
    std::int64_t size = file_.size();
    fio::io_check(PLACE_LOAD_READ);
    if (size % static_cast<std::int64_t>(RECORD_SIZE) != 0) damaged(fio::READ_PAST_END);
    left_ = size / static_cast<std::int64_t>(RECORD_SIZE);
    return true;
  }
  // GETIN: the next record.
  void GETIN(ACNTTYPE& rec) {
    if (next_ == in_block_) {
      if (left_ == 0) damaged(fio::READ_PAST_END);  // the counts run past the end of the file
      in_block_ = static_cast<int>(left_ < BLOCK_RECORDS ? left_ : BLOCK_RECORDS);
      buffer_.resize(static_cast<std::size_t>(in_block_) * RECORD_SIZE);
      file_.read(buffer_.data(), buffer_.size());
      fio::io_check(PLACE_LOAD_READ);
      left_ -= in_block_;
      next_ = 0;
    }
    decode_acnt(reinterpret_cast<const unsigned char*>(buffer_.data()) + next_ * RECORD_SIZE, rec);
    ++next_;
  }
  bool all_read() const { return left_ == 0 && next_ == in_block_; }
  void close() {
    file_.close();
    fio::io_check(PLACE_LOAD_CLOSE);
  }
  [[noreturn]] void damaged(int code) {
    fio::set_error(code);
    fio::io_check(PLACE_LOAD_READ);
    std::abort();  // io_check does not return with an error pending
  }

 private:
  fio::File file_;
  std::string buffer_;
  std::int64_t left_ = 0;
  int in_block_ = 0;
  int next_ = 0;
};

// What every loaded record goes through: blanks out of the code, working fields cleared.
void clean_loaded(ACNTTYPE& a) {
  REMOVESPACES(a.CODE);
  a.FIELD32 = 0;
  a.CURMONTH = 0;
  a.CURDEBET = 0;
  a.CURCREDIT = 0;
  a.NAMELEN = static_cast<std::uint8_t>(a.REST.NAME.size());
  a.PARENT = nullptr;
  a.SUBLIST = nullptr;
}

std::unique_ptr<ACNTTYPE> read_node(ChartReader& in, bool has_children) {
  auto a = std::make_unique<ACNTTYPE>();
  in.GETIN(*a);
  clean_loaded(*a);
  if (!has_children) a->SUBNUM = 0;
  if (a->SUBNUM < 0) in.damaged(EINVAL);
  return a;
}

void load_chart(ChartReader& in) {
  auto root = read_node(in, true);
  root->SALDO = 0;
  ACCOUNTS = root.release();
  ACCOUNTS->PARENT = ACCOUNTS;
  ACNTLISTTYPE* accounts_tail = nullptr;
  for (std::int32_t k = 0; k < ACCOUNTS->SUBNUM; ++k) {
    auto acc = read_node(in, true);
    PACNT a = acc.release();
    append_child(ACCOUNTS, a, accounts_tail);  // attached at once, so a fatal stop frees it
    if (a->SUBNUM != 0) a->SALDO = 0;
    ACNTLISTTYPE* subs_tail = nullptr;
    for (std::int32_t s = 0; s < a->SUBNUM; ++s) {
      auto sub = read_node(in, false);
      PACNT sp = sub.release();
      append_child(a, sp, subs_tail);
      a->SALDO += sp->SALDO;
    }
    ACCOUNTS->SALDO += a->SALDO;
  }
  // Records that no count announces would be dropped by the next save: the file is damaged.
  if (!in.all_read()) in.damaged(EINVAL);
}

void write_node(codec::Writer& w, const ACNTTYPE& a) {
  w.u32(a.PARENT ? 1 : 0).str(a.CODE).f64(a.SALDO).u8(a.AFLAG).i32(a.SUBNUM);
  w.u32(a.SUBLIST ? 1 : 0).u32(a.FIELD32).u32(a.UNUSED36).u16(a.DSTALE).u16(a.CSTALE);
  for (int p = 1; p <= 9; ++p) w.u16(a.PSTALE[p]);
  w.u8(a.CURMONTH).f64(a.CURDEBET).f64(a.CURCREDIT).u8(a.NAMELEN).u8(a.VISIBLE);
  w.f64(a.FDDEBET).f64(a.FDCREDIT);
  const ACNTRESTTYPE& r = a.REST;
  w.str(r.NAME).bytes(r.UNUSED198.data(), r.UNUSED198.size());
  for (int m = 1; m <= 12; ++m) w.f64(r.MDEBET[m]);
  for (int m = 1; m <= 12; ++m) w.f64(r.MCREDIT[m]);
  for (int p = 1; p <= 9; ++p) {
    w.f64(r.PARAMS[p].PVALUE);
    for (int m = 0; m <= 12; ++m) w.f64(r.PARAMS[p].PMONTH[m]);
    w.str(r.PARAMS[p].PNAME);
  }
}

// The save's output: records gathered in blocks of 40 and written with place code 118.
struct ChartWriter {
  fio::File& file;
  std::string block;
  void put(const ACNTTYPE& a) {
    codec::Writer w(block);
    write_node(w, a);
    if (block.size() >= BLOCK_RECORDS * RECORD_SIZE) flush_block();
  }
  bool flush_block() {
    bool ok = block.empty() || file.write(block);
    block.clear();
    return ok;
  }
};

// SAVEACNT: the node and, recursively, its children, with NAMELEN refreshed.
bool SAVEACNT(ChartWriter& out, PACNT node, bool full) {
  ACNTTYPE copy = *node;
  // The closing save replaces SALDO by SA(code, last month of the period, true) and each PVALUE
  // by PP(code, last month, p, false): arrives with the balance queries.
  (void)full;
  copy.NAMELEN = static_cast<std::uint8_t>(copy.REST.NAME.size());
  out.put(copy);
  if (fio::last_error() != 0) return false;
  for (ACNTLISTTYPE* l = node->SUBLIST; l; l = l->NEXT)
    if (!SAVEACNT(out, l->ACNT, full)) return false;
  return true;
}

// Ends the program with a file error after removing the half-written new file.
[[noreturn]] void fail_save(const std::string& fresh, int place) {
  int code = fio::take_error();
  ::unlink(fresh.c_str());
  fio::fatal_io_handler()(place, code ? code : EIO);
  std::abort();
}

void write_new_file(const std::string& fresh, bool full) {
  fio::File f;
  if (!f.create(fresh)) fail_save(fresh, PLACE_SAVE_CREATE);
  ChartWriter out{f, {}};
  if (!SAVEACNT(out, ACCOUNTS, full) || !out.flush_block()) fail_save(fresh, PLACE_SAVE_WRITE);
  if (!f.flush() || !f.close()) fail_save(fresh, PLACE_SAVE_CLOSE);
}

void put_in_place(const std::string& fresh, const std::string& target) {
  if (!fio::rename_file(fresh, target)) fail_save(fresh, PLACE_SAVE_CLOSE);
  std::string dir = target.substr(0, target.rfind('/') + 1);
  fio::sync_directory(dir.empty() ? "." : dir);
  fio::clear_error();  // the rename is in place; making it durable is best effort
}

// The toolkit's status line and messages while the screen is open; without a screen (companion
// commands, tests) messages go to standard error and a question counts as answered yes.
bool screen_up() { return winmenu::SCRMEMORY != nullptr; }

void status_line(std::string_view text) {
  if (screen_up()) winmenu::BMENUN(text);
}

bool confirmed(std::string_view question) { return !screen_up() || winmenu::AREYOUSURE(question); }

void report(bool console, const std::string& screen_text, const char* console_text) {
  if (console) {
    std::printf("%s\n", console_text);
  } else if (screen_up()) {
    winmenu::MSG(screen_text);
  } else {
    std::fprintf(stderr, "%s\n", cp866::to_utf8(screen_text).c_str());
  }
}

// The refusals of the account editors go to ERRORTEXT, where the editors show them from.
std::string refuse(std::string text) {
  winmenu::ERRORTEXT = text;
  return text;
}

bool enough_space(bool console) {
  std::int64_t free = fio::free_space(optflags::WORKDIRNAME.str());
  if (free < 0) free = 2000000000;  // IF4GB
  std::int64_t need = TOTALFULLACNTSIZE(ACCOUNTS);
  if (free - need >= 0) return true;
  report(console,
         " Недостаточно места на диске. Тpебуется еще "_866.str() + std::to_string((need - free) / 1024 + 1) +
             " Кбайт"_866.str(),
         "Not enough the disk space!");
  return false;
}

// The previous acnt.a3p becomes acnt.bak: a second name made beside it and renamed over the old
// backup, so that neither the chart nor a backup is ever missing. Without a backup the save does
// not go on.
bool keep_backup(bool console) {
  const std::string file = optflags::workfile("acnt.a3p");
  const std::string bak = optflags::workfile("acnt.bak");
  const std::string fresh_bak = bak + ".new";
  if (!fio::exists(file)) return true;
  ::unlink(fresh_bak.c_str());
  if (!fio::link_or_copy(file, fresh_bak) || !fio::rename_file(fresh_bak, bak)) {
    fio::clear_error();
    ::unlink(fresh_bak.c_str());
    report(console, " Не могу пеpеименовать "_866.str() + file + " в "_866.str() + bak,
           "Cannot rename acnt.a3p to acnt.bak");
    return false;
  }
  return true;
}

}  // namespace

void encode_acnt(const ACNTTYPE& a, std::string& out) {
  out.clear();
  codec::Writer w(out);
  write_node(w, a);
}

void decode_acnt(const unsigned char* image, ACNTTYPE& a) {
  codec::Reader r(image, RECORD_SIZE);
  r.u32();  // PARENT: no data on file
  r.str(a.CODE);
  a.SALDO = r.f64();
  a.AFLAG = r.u8();
  a.SUBNUM = r.i32();
  r.u32();  // SUBLIST
  a.PARENT = nullptr;
  a.SUBLIST = nullptr;
  a.FIELD32 = r.u32();
  a.UNUSED36 = r.u32();
  a.DSTALE = r.u16();
  a.CSTALE = r.u16();
  for (int p = 1; p <= 9; ++p) a.PSTALE[p] = r.u16();
  a.CURMONTH = r.u8();
  a.CURDEBET = r.f64();
  a.CURCREDIT = r.f64();
  a.NAMELEN = r.u8();
  a.VISIBLE = r.u8();
  a.FDDEBET = r.f64();
  a.FDCREDIT = r.f64();
  ACNTRESTTYPE& t = a.REST;
  r.str(t.NAME);
  r.bytes(t.UNUSED198.data(), t.UNUSED198.size());
  for (int m = 1; m <= 12; ++m) t.MDEBET[m] = r.f64();
  for (int m = 1; m <= 12; ++m) t.MCREDIT[m] = r.f64();
  for (int p = 1; p <= 9; ++p) {
    t.PARAMS[p].PVALUE = r.f64();
    for (int m = 0; m <= 12; ++m) t.PARAMS[p].PMONTH[m] = r.f64();
    r.str(t.PARAMS[p].PNAME);
  }
}

std::uint16_t MYINCLUDE(std::uint16_t set, int month) { return set | mask(month); }
std::uint16_t MYEXCLUDE(std::uint16_t set, int month) {
  return static_cast<std::uint16_t>(set & ~mask(month));
}
bool MYIN(std::uint16_t set, int month) { return (set & mask(month)) != 0; }
void MYADDTO(std::uint16_t& set, std::uint16_t other) { set |= other; }
std::uint16_t MYRANGE(int a, int b) {
  std::uint16_t s = 0;
  for (int m = a; m <= b; ++m) s = MYINCLUDE(s, m);
  return s;
}
bool MYSUBSET(std::uint16_t a, std::uint16_t b) { return (a & ~b) == 0; }

void START_UNIT() {
  ACNTSIZE = static_cast<std::int32_t>(RECORD_SIZE);
  // The operation-record buffer of the balancing run arrives with the balancing run.
}

void INIT_ACCOUNT_UNIT() {
  LOADACCOUNTS();
  INITACACHE();
  optflags::INITG();
  if (optflags::AUTOSAVINGMODE) {
    optflags::LOADG();
    if (optflags::LOADINGGFAILURE) optflags::INITG();
  }
  // CLEARALLDEBETCREDIT: arrives with the turnover registers.
}

void UNLOADACCOUNTS() {
  if (ACCOUNTS) {
    free_subtree(ACCOUNTS);
    delete ACCOUNTS;
  }
  ACCOUNTS = nullptr;
  ACNT = nullptr;
  quick::QUICKERASEALL();
}

void LOADACCOUNTS() {
  UNLOADACCOUNTS();
  ACNTSIZE = static_cast<std::int32_t>(RECORD_SIZE);
  status_line(" Загpузка файла счетов ..."_866);
  ChartReader in;
  if (in.open(optflags::workfile("acnt.a3p"))) {
    load_chart(in);
    in.close();
  } else {
    fio::clear_error();
    ACCOUNTS = new ACNTTYPE;
    INITACNT(*ACCOUNTS, ACCOUNTS, "План"_866, "счетов"_866);
  }
  ACNT = ACCOUNTS;
  if (!optflags::AUTOSAVINGMODE) optflags::G.ACNTLINE = 1;
  // LOADEXTRAB: arrives with the extra parameters.
  facts::LOADPROTOTYPES();
  // LOADFACTSB: arrives with the facts store.
  status_line("");
}

bool SAVEACCOUNTS(bool full, bool console) {
  if (!ACCOUNTS) return false;
  if (!enough_space(console)) {
    if (full) optflags::CLEARBALANCEFLAGS();
    return false;
  }
  if (!full) {
    // The closing save to acnt.e needs the balances at the end of the period (SA, PP) and saves
    // the extra parameters and facts (SAVEEXTRAE, SAVEFACTSE): arrives with the balance queries.
    return false;
  }
  const std::string target = optflags::workfile("acnt.a3p");
  const std::string fresh = target + ".new";
  if (!console) status_line(" Запись файла счетов..."_866);
  struct ClearStatus {
    bool console;
    ~ClearStatus() {
      if (!console) status_line("");
    }
  } clear_status_on_return{console};
  write_new_file(fresh, full);
  if (!keep_backup(console)) {
    ::unlink(fresh.c_str());
    return false;
  }
  optflags::CLEARBALANCEFLAGS();
  put_in_place(fresh, target);
  ACNT_CHANGEFLAG = false;
  if (!console) winmenu::BMENUN("");
  return true;
}

void write_chart(const std::string& path, bool full) {
  const std::string fresh = path + ".new";
  write_new_file(fresh, full);
  put_in_place(fresh, path);
}

void INITACNT(ACNTTYPE& node, PACNT parent, std::string_view code, std::string_view name) {
  node.SUBLIST = nullptr;
  node.SUBNUM = 0;
  node.FIELD32 = 0;
  if (parent == ACCOUNTS || parent == &node) node.AFLAG = UNSET_TYPE;
  node.CODE = "..........";
  node.CODE = code;
  node.REST.NAME = name;
  node.PARENT = parent;
  node.SALDO = 0;
  node.DSTALE = 0xFFFF;
  node.CSTALE = 0xFFFF;
  node.CURMONTH = 1;
  node.CURDEBET = node.CURCREDIT = 0;
  node.VISIBLE = 1;
  node.FDDEBET = node.FDCREDIT = 0;
  for (int p = 1; p <= 9; ++p) {
    node.REST.PARAMS[p].PNAME.clear();
    node.REST.PARAMS[p].PVALUE = 0;
    node.REST.PARAMS[p].PMONTH.fill(0);
  }
  node.REST.MDEBET.fill(0);
  node.REST.MCREDIT.fill(0);
  node.NAMELEN = static_cast<std::uint8_t>(node.REST.NAME.size());
}

std::string MKACNT(std::string_view code) {
  if (optflags::RULESPROTECTIONMODE || !ACNT) return {};
  // An account that carries its own opening balance would lose it on the next load, where an
  // account with subaccounts takes the sum of theirs: the balance must be moved first.
  if (ACNT != ACCOUNTS && ACNT->SUBNUM == 0 && ACNT->SALDO != 0)
    return refuse(" Сначала перенесите начальное сальдо счета на субсчет"_866.str());
  const ShortString<80> earlier = winmenu::ERRORTEXT;
  winmenu::ERRORTEXT.clear();
  winmenu::MEMCHK_(static_cast<std::int64_t>(sizeof(ACNTTYPE) + sizeof(ACNTLISTTYPE)), false);
  if (!winmenu::ERRORTEXT.empty()) return winmenu::ERRORTEXT.str();  // nothing is created
  winmenu::ERRORTEXT = earlier;
  auto* node = new ACNTTYPE;
  INITACNT(*node, ACNT, code, "");
  ACNT->SUBLIST = new ACNTLISTTYPE{node, ACNT->SUBLIST};
  ACNT->SUBNUM += 1;
  INITACACHE();
  return {};
}

std::string RMACNT(PACNT node, bool noask) {
  if (optflags::RULESPROTECTIONMODE || !node || node == ACCOUNTS) return {};
  if (node->SUBLIST) return refuse(" Не могу удалить счет пока существуют его субсчета"_866.str());
  if (!noask && !confirmed(" Удаление. Вы увеpены?  "_866)) return {};
  status_line(" Удаление счета..."_866);
  PACNT parent = node->PARENT;
  ACNTLISTTYPE* prev = nullptr;
  ACNTLISTTYPE* l = parent->SUBLIST;
  while (l && l->ACNT != node) {
    prev = l;
    l = l->NEXT;
  }
  if (!l) return {};
  if (!prev) {
    parent->SUBLIST = l->NEXT;
    ACNT = parent->SUBLIST ? parent->SUBLIST->ACNT : parent;
  } else {
    prev->NEXT = l->NEXT;
    ACNT = prev->ACNT;
  }
  // Every level above keeps the sum of its children.
  for (PACNT up = parent;; up = up->PARENT) {
    up->SALDO -= node->SALDO;
    if (up == up->PARENT) break;
  }
  parent->SUBNUM -= 1;
  delete node;
  delete l;
  ACNT_CHANGEFLAG = true;
  rulesu::CLEARTREEREADY();
  INITACACHE();
  status_line("");
  return {};
}

void CHACNT(std::string_view code) {
  if (!ACNT) return;
  if (code == "..") {
    ACNT = ACNT->PARENT;
    return;
  }
  for (ACNTLISTTYPE* l = ACNT->SUBLIST; l; l = l->NEXT) {
    if (l->ACNT->CODE == code) {
      ACNT = l->ACNT;
      return;
    }
  }
  winmenu::BEEP();
}

PACNT ACNTP(std::string_view code) {
  if (!code.empty() && (code[0] == '@' || code[0] == '*')) return nullptr;
  if (code == "#" || code == "$D" || code == "$K" || code == "$P") return nullptr;
  if (auto* hit = static_cast<PACNT>(quick::QUICKFINDNAME(code))) return hit;
  PACNT found = nullptr;
  preorder(ACCOUNTS, [&](PACNT n) {
    if (n->CODE == code) found = n;
    return found != nullptr;
  });
  if (found) quick::QUICKADDNAME(code, found);
  return found;
}

bool UNICACNTNAME(std::string_view code, PACNT node) {
  return !preorder(ACCOUNTS, [&](PACNT n) { return n != node && n->CODE == code; });
}

bool ISME(std::string_view code1, std::string_view code2) {
  PACNT a = ACNTP(code1);
  PACNT b = ACNTP(code2);
  if (!a) return false;
  if (a == b) return true;
  for (ACNTLISTTYPE* l = a->SUBLIST; l; l = l->NEXT)
    if (l->ACNT == b) return true;
  return false;
}

std::int32_t NSUBACC(PACNT node) { return node ? node->SUBNUM : 0; }

std::int64_t HOWMANYACC() {
  long pages = ::sysconf(_SC_AVPHYS_PAGES);
  long size = ::sysconf(_SC_PAGESIZE);
  if (pages < 0 || size < 0) return 0;
  return static_cast<std::int64_t>(pages) * size / ACNTSIZE;
}
std::int64_t HOWMANYSUBACC() { return HOWMANYACC(); }

void SORTACNT(PACNT node) {
  if (!node) return;
  // Bubble sort that exchanges which record two list nodes hold: the records stay where they
  // are, so parent links, the account index and ACNT stay valid.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (ACNTLISTTYPE* l = node->SUBLIST; l && l->NEXT; l = l->NEXT) {
      if (l->ACNT->CODE > l->NEXT->ACNT->CODE) {
        std::swap(l->ACNT, l->NEXT->ACNT);
        swapped = true;
      }
    }
  }
  for (ACNTLISTTYPE* l = node->SUBLIST; l; l = l->NEXT) SORTACNT(l->ACNT);
}
void SORTACCOUNTS() { SORTACNT(ACCOUNTS); }

void INITACACHE() {
  quick::QUICKERASEALL();
  preorder(ACCOUNTS, [](PACNT n) {
    if (n->PARENT == ACCOUNTS || n == ACCOUNTS || !n->SUBLIST) quick::QUICKADDNAME(n->CODE, n);
    return false;
  });
}

std::int64_t TOTALACNTNUM(PACNT node) {
  std::int64_t n = 0;
  preorder(node, [&](PACNT) {
    ++n;
    return false;
  });
  return n;
}
std::int64_t TOTALFULLACNTSIZE(PACNT node) { return static_cast<std::int64_t>(RECORD_SIZE) * TOTALACNTNUM(node); }
std::int64_t TOTALREALACNTSIZE(PACNT node) { return ACNTSIZE * TOTALACNTNUM(node); }

PACNTRESTTYPE GETZ(PACNT node) {
  node->NAMELEN = static_cast<std::uint8_t>(node->REST.NAME.size());
  return &node->REST;
}
void PUTZ(PACNTRESTTYPE rest, PACNT node) {
  node->NAMELEN = static_cast<std::uint8_t>(rest->NAME.size());
}
void PUTOUT(const ACNTRESTTYPE& rest, PACNT node) {
  node->REST = rest;
  node->NAMELEN = static_cast<std::uint8_t>(node->REST.NAME.size());
}

// Deletes each blank the way the system's Delete does: the rest moves one place to the front
// and the byte after the new end keeps what stood there.
void REMOVESPACES(STR10& code) {
  std::size_t len = code.size();
  std::size_t i = 0;
  while (i < len) {
    if (code[i] != ' ') {
      ++i;
      continue;
    }
    for (std::size_t j = i; j + 1 < len; ++j) code.set_char(j, code[j + 1]);
    --len;
    code.set_length(len);
  }
}

ShortString<100> WITHOUTALFA(std::string_view name) {
  std::string_view part = name.substr(0, name.find('@'));
  return part.empty() ? ShortString<100>(" ") : ShortString<100>(part);
}

ShortString<100> WITHOUTSPACES(std::string_view name) {
  std::string_view part = name.substr(0, name.find('@'));
  std::string out;
  for (char c : part)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? ShortString<100>(" ") : ShortString<100>(out);
}

}  // namespace tov::account
