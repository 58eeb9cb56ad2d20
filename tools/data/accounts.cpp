// acnt.a3p, acnt.bak and acnt.e: the chart of accounts, one block of "key value" lines a record,
// in the file's pre-order.
//
//   root                         the first record; then each account and its subaccounts
//     code "План"
//     code.beyond 2e2e2e2e2e2e   bytes the code holds beyond its length (only when not zero)
//     saldo 15
//     type "н"                   the type byte as a character of the code page
//     ...
//   account
//     code "10"
//   subaccount
//     code "11"
//
// Links and counts are not written: the counts follow from the blocks, and the links are
// written as the program writes them. Parameters that are wholly empty are left out.
#include <charconv>
#include <cstdio>
#include <sstream>

#include "accounts/account.h"
#include "base/fileio.h"
#include "data/kinds.h"
#include "data/textio.h"

namespace tov::datatool {

namespace {

using account::ACNTTYPE;
using namespace datatext;

// Passed to each io_check of the reader below, so it has to stay equal to the loader's code.
constexpr int PLACE_READ = 121;

std::string num(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string numbers(const double* v, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i) out += ' ';
    out += num(v[i]);
  }
  return out;
}

// Writes the text and, only if there is something to keep, a second line with the bytes past its
// length. text_or_beyond reads both back.
template <std::size_t N>
void text_field(std::string& out, const std::string& key, const ShortString<N>& s) {
  out += "  " + key + " " + quote(s.view()) + "\n";
  std::string beyond = beyond_hex(s);
  if (!beyond.empty()) out += "  " + key + ".beyond " + beyond + "\n";
}

// Leftover bytes behind an empty name count as content too; otherwise leaving the parameter out
// would lose them.
bool empty_param(const account::PARAMTYPE& p) {
  if (p.PVALUE != 0 || p.PNAME.size() != 0 || !beyond_hex(p.PNAME).empty()) return false;
  for (double m : p.PMONTH)
    if (m != 0) return false;
  return true;
}

// The keys printed here are the ones set_field accepts, so a new field has to be added in both
// places. SUBNUM is left out because attach counts it again.
void dump_record(const ACNTTYPE& a, const char* kind, std::string& out) {
  out += std::string(kind) + "\n";
  text_field(out, "code", a.CODE);
  out += "  saldo " + num(a.SALDO) + "\n";
  out += "  type " + quote(std::string(1, static_cast<char>(a.AFLAG))) + "\n";
  out += "  field32 " + std::to_string(a.FIELD32) + "\n";
  out += "  unused36 " + std::to_string(a.UNUSED36) + "\n";
  out += "  dstale " + std::to_string(a.DSTALE) + "\n";
  out += "  cstale " + std::to_string(a.CSTALE) + "\n";
  out += "  pstale";
  for (int p = 1; p <= 9; ++p) {
    out += ' ';
    out += std::to_string(a.PSTALE[p]);
  }
  out += "\n  curmonth " + std::to_string(a.CURMONTH) + "\n";
  out += "  curdebet " + num(a.CURDEBET) + "\n";
  out += "  curcredit " + num(a.CURCREDIT) + "\n";
  out += "  namelen " + std::to_string(a.NAMELEN) + "\n";
  out += "  visible " + std::to_string(a.VISIBLE) + "\n";
  out += "  fddebet " + num(a.FDDEBET) + "\n";
  out += "  fdcredit " + num(a.FDCREDIT) + "\n";
  text_field(out, "name", a.REST.NAME);
  std::string unused(reinterpret_cast<const char*>(a.REST.UNUSED198.data()), a.REST.UNUSED198.size());
  if (unused.find_first_not_of('\0') != std::string::npos) out += "  unused198 " + hex(unused) + "\n";
  out += "  mdebet " + numbers(&a.REST.MDEBET[1], 12) + "\n";
  out += "  mcredit " + numbers(&a.REST.MCREDIT[1], 12) + "\n";
  for (int p = 1; p <= 9; ++p) {
    const auto& par = a.REST.PARAMS[p];
    // The parameter number is part of the key, so gaps do no harm: a record may show param2 and
    // param7 only.
    if (empty_param(par)) continue;
    std::string key = "param" + std::to_string(p);
    text_field(out, key + ".name", par.PNAME);
    out += "  " + key + ".value " + num(par.PVALUE) + "\n";
    out += "  " + key + ".months " + numbers(par.PMONTH.data(), 13) + "\n";
  }
}

// Reads the records the way the loader does, with its checks and place code.
std::string dump_chart(const std::string& path) {
  std::string bytes;
  fio::read_file(path, bytes);
  fio::io_check(PLACE_READ);
  const std::size_t size = account::RECORD_SIZE;
  // set_error only records the failure, and the io_check after it acts on it. An empty file is
  // refused as well, since the root record must exist.
  if (bytes.empty() || bytes.size() % size != 0) fio::set_error(fio::READ_PAST_END);
  fio::io_check(PLACE_READ);
  const std::size_t records = bytes.size() / size;
  std::size_t next = 0;
  // Hands out the next record and moves on. The check for the end has to come before decoding,
  // which would otherwise read past the buffer.
  auto get = [&](ACNTTYPE& a) {
    if (next >= records) fio::set_error(fio::READ_PAST_END);
    fio::io_check(PLACE_READ);
    account::decode_acnt(reinterpret_cast<const unsigned char*>(bytes.data()) + next++ * size, a);
    if (a.SUBNUM < 0) fio::set_error(EINVAL);
    fio::io_check(PLACE_READ);
  };
  std::string out = "# chart of accounts: " + std::to_string(records) + " records of 1565 bytes in pre-order\n";
  ACNTTYPE root;
  get(root);
  dump_record(root, "root", out);
  // The counts alone tell where each record belongs. With a root count of 2 and one subaccount
  // under the first account, the four records read are root, account, subaccount, account.
  for (std::int32_t k = 0; k < root.SUBNUM; ++k) {
    ACNTTYPE acc;
    get(acc);
    dump_record(acc, "account", out);
    for (std::int32_t s = 0; s < acc.SUBNUM; ++s) {
      ACNTTYPE sub;
      get(sub);
      // There is no third level: the next record is still taken as a sibling or the next account,
      // and the odd count is only noted in the text.
      if (sub.SUBNUM != 0) out += "# the file gives this subaccount a count of " + std::to_string(sub.SUBNUM) + "; the program reads 0\n";
      dump_record(sub, "subaccount", out);
    }
  }
  // Records left over mean that the counts and the file size disagree, which is refused like a
  // short file.
  if (next != records) fio::set_error(EINVAL);
  fio::io_check(PLACE_READ);
  return out;
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Fills v[0] to v[n-1], so callers with 1-based arrays pass the address of element 1. The number
// of words must match exactly.
void read_numbers(const Line& l, double* v, int n) {
  auto w = words(l.value);
  if (static_cast<int>(w.size()) != n) fail(l, l.key + ": wants " + std::to_string(n) + " numbers");
  for (int i = 0; i < n; ++i) {
    // to_double takes a whole line, so each word goes in as the value of a copy, which keeps the
    // key and position for an error message.
    Line one = l;
    one.value = w[static_cast<std::size_t>(i)];
    v[i] = to_double(one);
  }
}

// Returns false when the line is not about this text, so the caller can try other fields. The
// beyond line belongs after the text line, as in the dump, because the text sets the length that
// decides which bytes lie beyond.
template <std::size_t N>
bool text_or_beyond(const Line& l, const std::string& key, ShortString<N>& s) {
  if (l.key == key) {
    s = to_text(l);
    return true;
  }
  if (l.key == key + ".beyond") {
    if (!set_beyond(s, l.value)) fail(l, l.key + ": wrong length or not hex");
    return true;
  }
  return false;
}

// Applies one line to the record being filled. Fields without a line keep what the new record
// started with, a repeated key overwrites, and an unknown key fails so that a misspelling is not
// lost.
void set_field(ACNTTYPE& a, const Line& l) {
  auto& r = a.REST;
  if (text_or_beyond(l, "code", a.CODE) || text_or_beyond(l, "name", r.NAME)) return;
  if (l.key == "saldo") a.SALDO = to_double(l);
  else if (l.key == "type") {
    std::string t = to_text(l);
    // The size is checked after conversion to the code page, where a Cyrillic letter is one byte.
    if (t.size() != 1) fail(l, "type: one character");
    a.AFLAG = static_cast<unsigned char>(t[0]);
  } else if (l.key == "field32") a.FIELD32 = static_cast<std::uint32_t>(to_long(l, 0, UINT32_MAX));
  else if (l.key == "unused36") a.UNUSED36 = static_cast<std::uint32_t>(to_long(l, 0, UINT32_MAX));
  else if (l.key == "dstale") a.DSTALE = static_cast<std::uint16_t>(to_long(l, 0, 65535));
  else if (l.key == "cstale") a.CSTALE = static_cast<std::uint16_t>(to_long(l, 0, 65535));
  else if (l.key == "pstale") {
    double v[9];
    read_numbers(l, v, 9);
    for (int p = 1; p <= 9; ++p) a.PSTALE[p] = static_cast<std::uint16_t>(v[p - 1]);
  } else if (l.key == "curmonth") a.CURMONTH = static_cast<std::uint8_t>(to_long(l, 0, 255));
  else if (l.key == "curdebet") a.CURDEBET = to_double(l);
  else if (l.key == "curcredit") a.CURCREDIT = to_double(l);
  else if (l.key == "namelen") a.NAMELEN = static_cast<std::uint8_t>(to_long(l, 0, 255));
  else if (l.key == "visible") a.VISIBLE = static_cast<std::uint8_t>(to_long(l, 0, 255));
  else if (l.key == "fddebet") a.FDDEBET = to_double(l);
  else if (l.key == "fdcredit") a.FDCREDIT = to_double(l);
  else if (l.key == "unused198") {
    std::string b;
    // The size must be exact, because the copy below writes as many bytes as the text gave.
    if (!unhex(l.value, b) || b.size() != r.UNUSED198.size()) fail(l, "unused198: 32 bytes in hex");
    std::copy(b.begin(), b.end(), r.UNUSED198.begin());
  } else if (l.key == "mdebet") read_numbers(l, &r.MDEBET[1], 12);
  else if (l.key == "mcredit") read_numbers(l, &r.MCREDIT[1], 12);
  else if (l.key.size() > 6 && l.key.compare(0, 5, "param") == 0 && l.key[5] >= '1' && l.key[5] <= '9' && l.key[6] == '.') {
    // For "param3.value" the character at 5 gives index 3, and what follows the 7 characters of
    // "param3." is the field "value".
    auto& par = r.PARAMS[static_cast<std::size_t>(l.key[5] - '0')];
    std::string field = l.key.substr(7);
    // The full key is rebuilt so that "param3.name.beyond" is recognised along with "param3.name".
    if (text_or_beyond(l, l.key.substr(0, 7) + "name", par.PNAME)) return;
    if (field == "value") par.PVALUE = to_double(l);
    else if (field == "months") read_numbers(l, par.PMONTH.data(), 13);
    else fail(l, "unknown field " + l.key);
  } else {
    fail(l, "unknown field " + l.key);
  }
}

// Leaves its result in the global account::ACCOUNTS, and throws with the tree half built when the
// text is wrong; build_chart clears up in both cases.
void build_tree(const std::string& text);

// Builds the tree in memory and writes it with the program's own saver.
void build_chart(const std::string& text, const std::string& path) {
  // The file is written only after the whole text has been accepted, so a wrong text leaves an
  // existing file as it was.
  try {
    build_tree(text);
  } catch (const BuildError&) {
    account::UNLOADACCOUNTS();
    throw;
  }
  account::write_chart(path, true);
  account::UNLOADACCOUNTS();
}

// Walks the lines with node as the record being filled. The two tails mark the ends of the root's
// list and of the current account's list, so children are appended in text order without a search.
void build_tree(const std::string& text) {
  // A tree left in memory would make the first root line look like a second one.
  account::UNLOADACCOUNTS();
  account::PACNT node = nullptr;
  account::ACNTLISTTYPE* accounts_tail = nullptr;
  account::ACNTLISTTYPE* subs_tail = nullptr;
  account::PACNT last_account = nullptr;
  auto attach = [](account::PACNT parent, account::PACNT child, account::ACNTLISTTYPE*& tail) {
    auto* l = new account::ACNTLISTTYPE{child, nullptr};
    (tail ? tail->NEXT : parent->SUBLIST) = l;
    tail = l;
    child->PARENT = parent;
    // This is where the counts come from that the text does not carry.
    parent->SUBNUM += 1;
  };
  for (const auto& l : split_lines(text)) {
    if (l.key == "root" || l.key == "account" || l.key == "subaccount") {
      if (!l.value.empty()) fail(l, l.key + " takes no value");
      node = new ACNTTYPE;
      if (l.key == "root") {
        if (account::ACCOUNTS) fail(l, "a second root");
        account::ACCOUNTS = node;
        // The root is its own parent, so PARENT is set in every record of the finished tree.
        node->PARENT = node;
      } else if (!account::ACCOUNTS) {
        // The node does not hang in the tree yet, so unloading would not reach it; it must be
        // freed before fail throws.
        delete node;
        fail(l, "the root comes first");
      } else if (l.key == "account") {
        attach(account::ACCOUNTS, node, accounts_tail);
        last_account = node;
        // Each account starts a new list. Without this reset its first subaccount would be linked
        // behind the last one of the previous account.
        subs_tail = nullptr;
      } else if (!last_account) {
        delete node;
        fail(l, "a subaccount before any account");
      } else {
        attach(last_account, node, subs_tail);
      }
      continue;
    }
    if (!node) fail(l, "a field before the first record");
    set_field(*node, l);
  }
  // There is no line to point at here, so the error is thrown directly and not through fail.
  if (!account::ACCOUNTS) throw BuildError{"no root record"};
}

}  // namespace

// Names must match exactly, including case. The initialisers follow the field order of FileKind:
// description, matches, dump, build.
const FileKind ACCOUNTS_KIND = {
    "chart of accounts (acnt.a3p, acnt.bak, acnt.e)",
    [](const std::string& name) { return name == "acnt.a3p" || name == "acnt.bak" || name == "acnt.e"; },
    dump_chart,
    build_chart,
};

}  // namespace tov::datatool
