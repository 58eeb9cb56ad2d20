// Month files of operations (YYYYMM.f3p): one block of "key value" lines an operation.
//
//   operation 1
//     dfn 0
//     day 5
//     pos 0
//     summa 12.5
//     stamp.text "Оплата"        a stamped comment, split into its parts ...
//     stamp.user "Петров"
//     stamp.time "0503101502"
//     stamp.letter "C"
//     stamp.code "AAB-123"
//     comment "free text"          ... or a comment that is not a stamp
//     q1 "Касса"                   slots 1..12 that are not empty
//     q2 "?..."                    an answer record ...
//     q2.beyond 00ff...            ... and the bytes it holds beyond its length
//
// Bytes beyond the length of the comment and of plain slots carry nothing and are written as
// zeros by the program, so they are not shown.
#include <charconv>
#include <cstdio>

#include "base/cp866.h"
#include "base/fileio.h"
#include "data/kinds.h"
#include "data/textio.h"
#include "frame/optflags.h"
#include "operations/doc.h"
#include "operations/uni.h"
#include "operations/unikey.h"

namespace tov::datatool {

namespace {

using doc::DOCTYPE;
using namespace datatext;

constexpr int PLACE_READ = 139;
const char SEP = static_cast<char>(unikey::STAMP_SEPARATOR);

std::string num(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

struct Stamp {
  std::string text, user, time, letter, code;
  std::string join() const { return text + SEP + user + SEP + time + SEP + letter + code; }
};

// The parts of a stamped comment; false when the comment is not one that its parts rebuild.
bool split_stamp(std::string_view comment, Stamp& s) {
  s.code = unikey::SELECTUNIKEY_(comment, s.letter);
  if (s.code.empty()) return false;
  s.text = std::string(comment.substr(0, comment.find(SEP)));
  s.user = unikey::SELECTUSERFROMCOMMENT(comment);
  s.time = unikey::SELECTTIMEFROMCOMMENT(comment);
  return s.join() == comment;
}

std::string base_name(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void dump_op(const DOCTYPE& d, std::int64_t i, std::string& out) {
  out += "operation " + std::to_string(i) + "\n";
  out += "  dfn " + std::to_string(d.DFN) + "\n";
  out += "  day " + std::to_string(d.DAY) + "\n";
  out += "  pos " + std::to_string(d.POS) + "\n";
  out += "  summa " + num(d.SUMMA) + "\n";
  Stamp s;
  if (split_stamp(d.COMMENT.view(), s)) {
    out += "  stamp.text " + quote(s.text) + "\n";
    out += "  stamp.user " + quote(s.user) + "\n";
    out += "  stamp.time " + quote(s.time) + "\n";
    out += "  stamp.letter " + quote(s.letter) + "\n";
    out += "  stamp.code " + quote(s.code) + "\n";
  } else if (!d.COMMENT.empty()) {
    out += "  comment " + quote(d.COMMENT.view()) + "\n";
  }
  for (int k = 1; k <= 12; ++k) {
    const auto& q = d.Q[k];
    if (q.empty()) continue;
    std::string key = "  q" + std::to_string(k);
    out += key + " " + quote(q.view()) + "\n";
    if (q[0] == '?') {
      std::string beyond = beyond_hex(q);
      if (!beyond.empty()) out += key + ".beyond " + beyond + "\n";
    }
  }
}

// Reads the records with the loader's checks, as the program keeps them (packed and back).
std::string dump_month(const std::string& path) {
  std::string bytes;
  fio::read_file(path, bytes);
  fio::io_check(PLACE_READ);
  std::int64_t count = static_cast<std::int64_t>(bytes.size() / doc::DOC_SIZE);
  if (count >= doc::MAXDOC) doc::stop_program(" Не могу загpузить слишком большой файл"_866);
  if (bytes.size() % doc::DOC_SIZE != 0) fio::set_error(fio::READ_PAST_END);
  fio::io_check(PLACE_READ);
  std::string out = "# operations of a month: " + std::to_string(count) + " records of 380 bytes\n";
  DOCTYPE d;
  for (std::int64_t i = 0; i < count; ++i) {
    doc::decode_doc(reinterpret_cast<const unsigned char*>(bytes.data()) + i * doc::DOC_SIZE, d);
    doc::PCOMPDOCTYPE p = doc::PACK(nullptr, d);
    doc::UNPACK(p, d);
    doc::free_packed(p);
    if (d.DAY < 1 || d.DAY > 31) out += "# the day lies outside 1..31\n";
    dump_op(d, i + 1, out);
  }
  return out;
}

void set_field(DOCTYPE& d, Stamp& s, bool& stamped, const Line& l) {
  if (l.key == "dfn") d.DFN = static_cast<std::uint8_t>(to_long(l, 0, 255));
  else if (l.key == "day") d.DAY = static_cast<std::int8_t>(to_long(l, -128, 127));
  else if (l.key == "pos") d.POS = static_cast<std::int8_t>(to_long(l, -128, 127));
  else if (l.key == "summa") d.SUMMA = to_double(l);
  else if (l.key == "comment") d.COMMENT = to_text(l);
  else if (l.key.compare(0, 6, "stamp.") == 0) {
    stamped = true;
    std::string part = l.key.substr(6);
    std::string* field = part == "text" ? &s.text : part == "user" ? &s.user : part == "time" ? &s.time
                       : part == "letter" ? &s.letter : part == "code" ? &s.code : nullptr;
    if (!field) fail(l, "unknown field " + l.key);
    *field = to_text(l);
  } else if (l.key.size() >= 2 && l.key[0] == 'q') {
    std::string rest = l.key.substr(1);
    bool beyond = rest.size() > 7 && rest.compare(rest.size() - 7, 7, ".beyond") == 0;
    if (beyond) rest.resize(rest.size() - 7);
    int k = 0;
    auto r = std::from_chars(rest.data(), rest.data() + rest.size(), k);
    if (r.ec != std::errc() || r.ptr != rest.data() + rest.size() || k < 1 || k > 12) fail(l, "unknown field " + l.key);
    if (!beyond) d.Q[static_cast<std::size_t>(k)] = to_text(l);
    else if (!set_beyond(d.Q[static_cast<std::size_t>(k)], l.value)) fail(l, l.key + ": wrong length or not hex");
  } else {
    fail(l, "unknown field " + l.key);
  }
}

std::vector<DOCTYPE> parse_month(const std::string& text) {
  std::vector<DOCTYPE> ops;
  Stamp s;
  bool stamped = false;
  auto finish = [&](const Line& at) {
    if (ops.empty() || !stamped) return;
    std::string joined = s.join();
    if (joined.size() > 56) fail(at, "the stamp is longer than the comment's 56 characters");
    ops.back().COMMENT = joined;
  };
  Line last{0, {}, {}};
  for (const auto& l : split_lines(text)) {
    if (l.key == "operation") {
      finish(l);
      if (static_cast<long>(ops.size()) + 1 != to_long(l, 1, doc::MAXDOC - 1)) fail(l, "operations are numbered from 1 in order");
      ops.emplace_back();
      s = Stamp{};
      stamped = false;
    } else if (ops.empty()) {
      fail(l, "a field before the first operation");
    } else {
      set_field(ops.back(), s, stamped, l);
    }
    last = l;
  }
  finish(last);
  return ops;
}

// Fills the month list and writes it with the program's own saver.
void build_month(const std::string& text, const std::string& path) {
  std::string name = base_name(path);
  int month = uni::month_of_file(name);
  int year = 0;
  auto r = std::from_chars(name.data(), name.data() + std::min<std::size_t>(4, name.size()), year);
  if (!month || r.ec != std::errc() || name.size() != 10) throw BuildError{"the file must be named YYYYMM.f3p with a month 01..12"};
  std::vector<DOCTYPE> ops = parse_month(text);
  optflags::WORKDIRNAME = path.substr(0, path.size() - name.size());
  if (optflags::WORKDIRNAME.empty()) optflags::WORKDIRNAME = "./";
  optflags::G.YEAR = static_cast<std::int16_t>(year);
  doc::INIT_DOC_UNIT();
  doc::LOADDOC(0);
  optflags::G.CURMONTH = static_cast<std::int16_t>(month);
  for (std::size_t i = 0; i < ops.size(); ++i) doc::AD_[i + 1] = doc::PACK(nullptr, ops[i]);
  doc::FINDLASTD();
  doc::FIRSTFORSAVING = 1;
  doc::LASTFORSAVING = doc::MAXDOC;
  bool ok = doc::SAVEDOC();
  doc::LOADDOC(0);
  if (!ok) throw BuildError{"the month file could not be written"};
}

}  // namespace

const FileKind OPERATIONS_KIND = {
    "operations of a month (YYYYMM.f3p)",
    [](const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".f3p") == 0; },
    dump_month,
    build_month,
};

}  // namespace tov::datatool
