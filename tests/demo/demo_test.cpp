// The demo enterprise behind `make run`: demo/build makes its work directory from the text
// sources of demo/, every file of it loads through the program's own loaders, the opening
// balances balance, the files survive dump and build, the rule texts keep to the rule syntax,
// and every operation of the year walks its path and books postings that close the year.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "accounts/account.h"
#include "base/cp866.h"
#include "base/exit.h"
#include "base/fileio.h"
#include "forms/compunit.h"
#include "frame/index.h"
#include "frame/mmenu.h"
#include "frame/optflags.h"
#include "operations/doc.h"
#include "operations/uni.h"
#include "operations/unikey.h"
#include "print/rupunit.h"
#include "rules/rulesu.h"
#include "support/workdir.h"

namespace tov {
namespace {

using account::ACCOUNTS;
using account::PACNT;
using rulesu::CASTYPE;
using testing::binary;
using testing::run_command;

// Expected texts are written in UTF-8 here while the program's data is CP866, so they are
// converted before comparing; utf8() goes the other way to make failure messages readable.
std::string cp(std::string_view utf8text) {
  std::string out;
  cp866::from_utf8(utf8text, out);
  return out;
}
std::string utf8(std::string_view cp866text) { return cp866::to_utf8(cp866text); }

struct FatalIo {
  int place;
  int code;
};
// Throwing leaves the loader at once, so a damaged demo file shows up as a failed test with its
// place code and does not end the process.
void throw_fatal_io(int place, int code) { throw FatalIo{place, code}; }

const std::string SOURCE = TOVRK_SOURCE_DIR;
const char* const MONTH_FILES[] = {"202601.f3p", "202602.f3p", "202603.f3p", "202604.f3p",
                                   "202605.f3p", "202606.f3p", "202607.f3p", "202608.f3p",
                                   "202609.f3p", "202610.f3p", "202611.f3p", "202612.f3p"};

// Builds the demo work directory and loads it the way the start-up does.
class DemoTest : public ::testing::Test {
 protected:
  // The directory is built before anything reads it, and WORKDIRNAME points to it before the units
  // are started. If the build fails, the ASSERT stops the set-up and its output is shown.
  void SetUp() override {
    set_exit_hook(throw_on_exit);
    fio::set_fatal_io_handler(throw_fatal_io);
    fio::clear_error();
    auto r = run_command(SOURCE + "/demo/build " + TOVRK_BINARY_DIR + " " + dir.path() + " 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    optflags::WORKDIRNAME = dir.path();
    quick::START_UNIT();
    account::START_UNIT();
    opind::START_UNIT();
    optflags::START_UNIT();
    rulesu::START_UNIT();
  }
  void TearDown() override {
    account::UNLOADACCOUNTS();
    doc::LOADDOC(0);
    set_exit_hook(nullptr);
  }
  // Options, year, label, chart, tree and the indexing of the year's operation files.
  void load_all() {
    optflags::LOADOPTIONF();
    mmenu::DETECT_YEAR();
    mmenu::DETECT_LABEL();
    account::LOADACCOUNTS();
    account::INITACACHE();
    rulesu::LOADRULES();
    doc::INIT_DOC_UNIT();
    uni::INIT_UNI_UNIT();
  }
  testing::WorkDir dir;
};

// Direct children only, in list order; an account without subaccounts gives an empty vector.
std::vector<PACNT> children(PACNT node) {
  std::vector<PACNT> out;
  for (auto* l = node->SUBLIST; l; l = l->NEXT) out.push_back(l->ACNT);
  return out;
}

// --- What the start-up reads --------------------------------------------------------------------

TEST_F(DemoTest, EveryFileLoadsThroughTheProgramsLoaders) {
  ASSERT_NO_THROW(load_all());
  EXPECT_EQ(optflags::USERNAMESTR, cp("Морозова"));
  EXPECT_TRUE(optflags::FULLACCURACYMODE);
  EXPECT_EQ(mmenu::YEARSTRING_, "2026");
  EXPECT_EQ(utf8(mmenu::E_LABEL.view()), "ООО \"Канцлайн\" ");

  int accounts = 0, subaccounts = 0;
  for (PACNT a : children(ACCOUNTS)) {
    ++accounts;
    subaccounts += static_cast<int>(children(a).size());
  }
  EXPECT_GE(accounts, 25);
  EXPECT_LE(accounts, 40);
  EXPECT_GT(subaccounts, 0);
  // One root, the accounts and their subaccounts must account for every record of the file. A
  // third level would make the file longer than this count, so the check also shows that the chart
  // is two levels deep.
  EXPECT_EQ(static_cast<std::size_t>(1 + accounts + subaccounts) * account::RECORD_SIZE, dir.read("acnt.a3p").size());

  ASSERT_TRUE(rulesu::RULES);
  EXPECT_EQ(static_cast<std::size_t>(rulesu::TREE_STR_COUNTER) * rulesu::CAS_RECORD_SIZE, dir.read("cas.rul").size());

  // Indexing found every stamped operation of the year once; codes continue after the last.
  EXPECT_TRUE(uni::OPINDEXEDFLAG);
  std::int64_t operations = 0;
  for (int m = 1; m <= 12; ++m) {
    doc::LOADDOC(m);
    // LD is one past the last operation: the month's operations are at 1 to LD - 1, and index 0 is
    // not used.
    ASSERT_GT(doc::LD - 1, 20) << "month " << m;
    int previous_day = 0;
    for (std::int32_t i = 1; i < doc::LD; ++i) {
      doc::DOCTYPE d;
      doc::UNPACK(doc::AD_[static_cast<std::size_t>(i)], d);
      std::string letter;
      std::string code = unikey::SELECTUNIKEY_(d.COMMENT.view(), letter);
      ASSERT_EQ(code.size(), 7u) << "month " << m << ", operation " << i;
      // The letter stands for the month, A for January, C for March.
      EXPECT_EQ(letter, std::string(1, static_cast<char>('A' + m - 1)));
      // The index must lead from the code back to this position, which fails if two operations of
      // the year share a code.
      EXPECT_EQ(opind::OPINDFINDNAME_(code), i);
      EXPECT_EQ(unikey::SELECTUSERFROMCOMMENT(d.COMMENT.view()), optflags::USERNAMESTR.view());
      EXPECT_GE(d.DAY, previous_day) << "operations are in the order of their days";
      EXPECT_LE(d.DAY, optflags::MONTHLEN(static_cast<std::int16_t>(m), 2026));
      previous_day = d.DAY;
      ++operations;
    }
  }
  EXPECT_GE(operations, 300);
  EXPECT_LT(operations, 1000);
  // Adding 1000 and dropping the first digit keeps leading zeros: 45 becomes 1045 and then "045".
  // With 345 operations in the year the next key is "AAA-345".
  std::string digits = std::to_string(1000 + operations % 1000).substr(1);
  EXPECT_EQ(unikey::UK.str(), std::string("AA") + static_cast<char>('A' + operations / 1000) + "-" + digits);
}

TEST_F(DemoTest, OpeningBalancesBalance) {
  load_all();
  // Debit balances are positive and credit balances negative, so the chart balances when the two
  // sums cancel.
  double active = 0, passive = 0, off_balance = 0;
  for (PACNT a : children(ACCOUNTS)) {
    SCOPED_TRACE(a->CODE.str());
    unsigned char type = a->AFLAG;
    ASSERT_TRUE(type == account::ACTIVE || type == account::PASSIVE || type == account::ACTIVE_PASSIVE ||
                type == account::OFF_BALANCE);
    if (type == account::ACTIVE) {
      EXPECT_GE(a->SALDO, 0);
    }
    if (type == account::PASSIVE) {
      EXPECT_LE(a->SALDO, 0);
    }
    if (type == account::OFF_BALANCE) {
      // Off-balance accounts have no counterpart on the other side, so they stay out of both sums
      // and are added up on their own.
      off_balance += a->SALDO;
      continue;
    }
    // Subaccounts are counted in place of their account, so balances on both sides do not hide
    // each other. Subaccounts of 100 and -40 add 100 to one side and -40 to the other, where the
    // account itself would show only 60.
    for (PACNT s : children(a)) (s->SALDO >= 0 ? active : passive) += s->SALDO;
    if (children(a).empty()) (a->SALDO >= 0 ? active : passive) += a->SALDO;
  }
  EXPECT_GT(active, 0);
  EXPECT_NEAR(active, -passive, 0.005);
  // The balance accounts cancel out, so what remains in the root's sum is the off-balance total.
  EXPECT_NEAR(ACCOUNTS->SALDO, off_balance, 0.005);

  // The file already carries the sums the loader computes.
  std::string bytes = dir.read("acnt.a3p");
  account::ACNTTYPE root;
  // The root is the first record of the file. It is decoded straight from the bytes, without the
  // loader, so this is the sum as stored.
  account::decode_acnt(reinterpret_cast<const unsigned char*>(bytes.data()), root);
  EXPECT_EQ(root.SALDO, ACCOUNTS->SALDO);
}

// --- Files as text and back -----------------------------------------------------------------------

TEST_F(DemoTest, DumpBuildDumpRoundTrips) {
  // The rebuilt files go to a second directory, which leaves the originals in place to compare
  // with.
  testing::WorkDir other;
  std::vector<std::string> files = {"acnt.a3p", "cas.rul"};
  files.insert(files.end(), std::begin(MONTH_FILES), std::end(MONTH_FILES));
  const std::string tool = binary("tovrk-data");
  for (const auto& name : files) {
    SCOPED_TRACE(name);
    auto dump = run_command(tool + " dump " + dir.file(name));
    ASSERT_EQ(dump.status, 0);
    other.write(name + ".txt", dump.out);
    ASSERT_EQ(run_command(tool + " build " + other.file(name + ".txt") + " " + other.file(name)).status, 0);
    EXPECT_EQ(other.read(name), dir.read(name));
    EXPECT_EQ(run_command(tool + " dump " + other.file(name)).out, dump.out);
  }
}

TEST(DemoBuild, FailsLoudlyOnABrokenSource) {
  testing::WorkDir copy;
  testing::WorkDir work;
  // The sources are copied first, because the second half of the test damages one of them.
  ASSERT_EQ(run_command("cp -r " + SOURCE + "/demo " + copy.path()).status, 0);
  // The first run has good sources but no tool. The second has the tool and a bad source, and must
  // name both the file and the field.
  auto r = run_command(copy.path() + "demo/build /nonexistent " + work.path() + " 2>&1");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("tovrk-data: not found"), std::string::npos) << r.out;

  // The stream is a temporary, closed at the end of the statement, so the added line is on disk
  // before the build runs.
  std::ofstream(copy.file("demo/operations/202605.f3p.txt"), std::ios::app) << "  colour blue\n";
  r = run_command(copy.path() + "demo/build " + TOVRK_BINARY_DIR + " " + work.path() + " 2>&1");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("202605.f3p.txt"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("unknown field colour"), std::string::npos) << r.out;
}

// The committed month texts are what demo/operations.awk writes (any awk writes the same).
TEST(DemoSources, OperationsAreWhatTheGeneratorWrites) {
  testing::WorkDir out;
  // The C locale keeps awk's number formatting, such as the decimal point, independent of the
  // user's settings.
  auto r = run_command("LC_ALL=C awk -v DIR=" + out.path() + " -f " + SOURCE + "/demo/operations.awk 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* month : MONTH_FILES) {
    std::string name = std::string(month) + ".txt", committed;
    ASSERT_TRUE(fio::read_file(SOURCE + "/demo/operations/" + name, committed));
    // Comparing inside EXPECT_TRUE keeps a mismatch to one line; EXPECT_EQ would print both month
    // texts.
    EXPECT_TRUE(out.read(name) == committed) << name << " is not what demo/generate-operations writes";
  }
}

// --- Rule texts -------------------------------------------------------------------------------------

// Keywords compare folded, as the rule compiler compares them.
bool keyword(std::string_view word, std::initializer_list<const char*> spellings) {
  for (const char* s : spellings) {
    std::string k = cp(s);
    // Both words are CP866 here, one byte to a character, so different lengths rule out a match
    // and the loop can index both.
    if (k.size() != word.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < k.size(); ++i) same = same && rupunit::fold(k[i]) == rupunit::fold(word[i]);
    if (same) return true;
  }
  return false;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The amount expressions the demo's rules use, read and evaluated in one pass by the grammar of
// the forms language: numbers, $, variables, unary minus of a term, * / & % and + - |, one
// relation, ~ and parentheses. Function calls, arrays and texts are not read here (the rules do
// not use them). `var` gives a variable's value and records the names read.
class Expression {
 public:
  // The text is held as a view, so the string passed in must outlive the object.
  Expression(std::string_view text, std::function<double(char, char)> var) : s_(text), var_(std::move(var)) {}
  // The value; error() is empty when the whole text is one expression.
  double value() {
    skip();
    double v = expression();
    if (err_.empty() && pos_ < s_.size()) fail("text after the expression");
    return v;
  }
  const std::string& error() const { return err_; }

 private:
  // The '\0' at the end matches no operator, digit or letter, so the parsing code needs no bounds
  // checks of its own.
  char ch() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  void skip() {
    while (ch() == ' ') ++pos_;
  }
  void next() {
    ++pos_;
    skip();
  }
  // Only the first error is kept, since later ones mostly follow from it. The column counts from
  // 1.
  void fail(const std::string& what) {
    if (err_.empty()) err_ = what + " at column " + std::to_string(pos_ + 1);
  }
  // Values within a millionth of zero count as false, so a rounding residue does not make a
  // condition true.
  static bool truth(double v) { return std::fabs(v) >= 1e-6; }

  double factor() {
    char c = ch();
    if (c == '(') {
      next();
      double v = expression();
      if (ch() != ')') fail("missing )");
      else next();
      return v;
    }
    if (c == '~') {
      next();
      // ~ takes one factor only: ~A=B is read as (~A)=B.
      return truth(factor()) ? 0 : 1;
    }
    if (is_digit(c) || c == '.') {
      // For 12.5 the digits give 1, then 12; after the point w starts at 0.1 and adds 0.5.
      double v = 0;
      while (is_digit(ch())) v = v * 10 + (s_[pos_++] - '0');
      if (ch() == '.') {
        ++pos_;
        for (double w = 0.1; is_digit(ch()); w /= 10) v += w * (s_[pos_++] - '0');
      }
      skip();
      return v;
    }
    if (c == '$') {
      next();
      return var_('$', ' ');
    }
    if (is_letter(c)) {
      // Clearing bit 0x20 turns an ASCII letter into its capital. A name has one or two
      // characters, and a single letter gets '?' as its second, so "a" is asked for as A and ?.
      char c1 = static_cast<char>(c & ~0x20), c2 = '?';
      ++pos_;
      if (is_letter(ch()) || is_digit(ch())) c2 = static_cast<char>(is_letter(ch()) ? ch() & ~0x20 : ch()), ++pos_;
      skip();
      return var_(c1, c2);
    }
    // The position does not move here; the loops in term() and simple() test err_ and stop, so
    // parsing still ends.
    fail("unexpected character");
    return 0;
  }
  double term() {
    // The sign covers the whole term, so -7%3 is -(7%3), that is -1. It is read only at the start
    // of a term: 1 - -2 is accepted and 2*-3 is refused.
    bool negate = ch() == '-';
    if (negate) next();
    double v = factor();
    while (err_.empty() && (ch() == '*' || ch() == '/' || ch() == '&' || ch() == '%')) {
      char op = ch();
      next();
      double b = factor();
      if (op == '*') v *= b;
      else if (op == '/') {
        if (std::fabs(b) < 1e-12) fail("division by 0");
        else v /= b;
      } else if (op == '&') v = truth(v) && truth(b);
      else v = std::fmod(std::nearbyint(v), std::nearbyint(b));
    }
    return negate ? -v : v;
  }
  double simple() {
    double v = term();
    while (err_.empty() && (ch() == '+' || ch() == '-' || ch() == '|')) {
      char op = ch();
      next();
      double b = term();
      // | stands on one level with + and - and is worked out from left to right with them; its
      // result is 1 or 0.
      v = op == '+' ? v + b : op == '-' ? v - b : (truth(v) || truth(b));
    }
    return v;
  }
  double expression() {
    double a = simple();
    if (!err_.empty()) return a;
    // At most one relation is read. In A<B<C the second < is left over and value() reports it.
    char c = ch(), c2 = pos_ + 1 < s_.size() ? s_[pos_ + 1] : '\0';
    if (c != '=' && c != '<' && c != '>') return a;
    std::string op(1, c);
    // For a two-character relation the position moves once here and once more in next().
    if ((c == '<' && (c2 == '>' || c2 == '=')) || (c == '>' && c2 == '=')) op += c2, ++pos_;
    next();
    double b = simple();
    // Equality allows for rounding: amounts closer than 1e-5 are equal. The four ordering
    // relations compare exactly.
    if (op == "=") return std::fabs(a - b) < 1e-5;
    if (op == "<>") return std::fabs(a - b) >= 1e-5;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    return a >= b;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  std::function<double(char, char)> var_;
  std::string err_;
};

// One rule line split as the rule compiler splits it: two words and the rest.
struct Rule {
  enum Kind { PLAIN, HOTKEY, DOCUMENT, BREAK, CONTINUE } kind = PLAIN;
  std::string debit, credit, third;
};
// The third part is everything after the blanks that follow the second word, inner blanks
// included: "50 90 $ * 2" gives "50", "90" and "$ * 2".
Rule split_rule(std::string_view text) {
  Rule r;
  std::size_t i = 0;
  auto word = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    return std::string(text.substr(start, i - start));
  };
  r.debit = word();
  r.credit = word();
  while (i < text.size() && text[i] == ' ') ++i;
  r.third = std::string(text.substr(i));
  // Both words must match before a line counts as a special rule; otherwise it stays PLAIN and its
  // words are checked as accounts.
  if (keyword(r.debit, {"горячая", "hot"}) && keyword(r.credit, {"клавиша", "key"})) r.kind = Rule::HOTKEY;
  else if (keyword(r.debit, {"создать", "create"}) && keyword(r.credit, {"документ", "document"})) r.kind = Rule::DOCUMENT;
  else if (keyword(r.debit, {"выход", "break"}) && keyword(r.credit, {"если", "if"})) r.kind = Rule::BREAK;
  else if (keyword(r.debit, {"continue", "следующий"}) && keyword(r.credit, {"если", "if"})) r.kind = Rule::CONTINUE;
  return r;
}
// The first character decides. A third part that starts with a letter is taken for a file name, so
// an amount that starts with a variable has to be put in parentheses: (A1*2) and not A1*2.
bool is_expression(const std::string& third) {
  return !third.empty() && (is_digit(third[0]) || third[0] == '(' || third[0] == '[' || third[0] == '-' || third[0] == '+');
}

// The account word of a rule, as the rule compiler accepts it: "" when it is fine.
std::string check_account_word(const std::string& word, bool credit, bool in_loop) {
  // The checks below read word[0], so the caller must not pass an empty word; check_node asserts
  // this beforehand.
  if (word.size() > 10) return "longer than 10 characters: " + utf8(word);
  if (word[0] == '@') {
    PACNT a = account::ACNTP(word.substr(1));
    if (!a) return "no account " + utf8(word);
    // After @ comes a top-level account that has subaccounts, because the operation itself chooses
    // which of them to post to.
    if (a->PARENT != ACCOUNTS) return "a subaccount after @: " + utf8(word);
    if (a->SUBNUM == 0) return "an account without subaccounts after @: " + utf8(word);
    if (account::GETZ(a)->NAME.view().find('@') != std::string_view::npos) return "prebalance account (not expected)";
    return "";
  }
  if (word == "#") return in_loop ? "" : "# outside a loop branch";
  if (word[0] == '*') return "";
  // The = forms are accepted in the credit column only; as a debit word they fall through to the
  // account lookup and are refused.
  if (credit && (word == "=" || word == "==" || word == "===" || word == "====" ||
                 (word.size() == 2 && word[0] == '=' && word[1] >= '1' && word[1] <= '9')))
    return "";
  PACNT a = account::ACNTP(word);
  if (!a) return "no account " + utf8(word);
  // Postings go to accounts without subaccounts, since the balance of the others is the sum of
  // what lies below them.
  if (a->SUBNUM != 0) return "an account with subaccounts: " + utf8(word);
  return "";
}

bool period_form(std::string_view name) {
  // The shortest form is six characters, such as "<01.26". With the optional blank the digits
  // start one place later, and any text may follow them.
  if (name.size() < 6) return false;
  std::size_t i = 1;
  if (name[i] == ' ') ++i;
  return name.size() >= i + 5 && is_digit(name[i]) && is_digit(name[i + 1]) && name[i + 2] == '.' &&
         is_digit(name[i + 3]) && is_digit(name[i + 4]);
}

// Checks a subtree; `vars` are the variables that questions above it define, `in_loop` whether
// a loop branch lies above it.
void check_node(const CASTYPE& n, std::string vars, bool in_loop, int& postings, int& types) {
  // vars holds two characters per variable, one name after another. It and in_loop are passed by
  // value, so what one branch adds is seen below it but not in its siblings; the two counters are
  // references and run over the whole tree.
  std::string name = n.NAME.str();
  SCOPED_TRACE(utf8(name));
  bool has_branch = false, has_posting = false;
  for (const auto& c : n.CHILD) {
    if (!c) continue;
    (c->is_posting() ? has_posting : has_branch) = true;
  }
  EXPECT_FALSE(has_branch && has_posting) << "a branch holds branches or postings, not both";
  // The root is its own parent and its name is a plain title, so the branch checks skip it.
  if (n.PARENT != &n && !name.empty()) {
    if (name[0] == '?') {
      int siblings = 0;
      for (const auto& c : n.PARENT->CHILD) siblings += c ? 1 : 0;
      EXPECT_EQ(siblings, 1) << "a question branch has no siblings";
      rulesu::Refusal r = rulesu::GETQRESULT(name, nullptr);
      EXPECT_FALSE(r) << utf8(r.text);
      // Rule compilation compiles a question's name as one line of a coefficient file.
      compunit::PCMD_TYPE line = nullptr;
      compunit::COMPILE_STRING(name, line, compunit::COEFFICIENT_FILE);
      EXPECT_EQ(utf8(compunit::COMP_ERR.view()), "");
      compunit::ERASE_PROG(line);
      // QRESULT is global and the next question overwrites it, so the names are copied before the
      // recursion below.
      vars += rulesu::QRESULT.VAR1;
      vars += rulesu::QRESULT.VAR2;
    } else if (name[0] == '<' || name[0] == '>') {
      EXPECT_TRUE(period_form(name)) << "period branch: sign, optional blank, MM.YY";
    } else if (name[0] == '#') {
      // The code runs from after the # to the first blank, or to the end of the name if there is
      // none.
      PACNT a = account::ACNTP(name.substr(1, name.find(' ', 1) - 1));
      EXPECT_TRUE(a && a->PARENT == ACCOUNTS && a->SUBNUM > 0) << "loop over an account with subaccounts";
      in_loop = true;
    }
  }
  bool priced = false;
  for (const auto& c : n.CHILD) {
    if (!c) continue;
    if (!c->is_posting()) {
      check_node(*c, vars, in_loop, postings, types);
      continue;
    }
    ++postings;
    std::string text = c->POST.RULE.str();
    SCOPED_TRACE(utf8(text));
    Rule r = split_rule(text);
    ASSERT_FALSE(r.debit.empty() || r.credit.empty()) << "a rule has two words at least";
    if (r.kind == Rule::HOTKEY) {
      // A hot key posts nothing, so it is done after the caption check and does not count towards
      // priced.
      EXPECT_FALSE(r.third.empty()) << "a hot key has a caption";
      continue;
    }
    EXPECT_NE(r.kind, Rule::DOCUMENT) << "the demo has no document forms";
    EXPECT_NE(r.kind, Rule::CONTINUE) << "the demo has no loops";
    if (r.kind == Rule::PLAIN) {
      // Only plain rules book an amount. A type made up of hot keys and break rules alone would
      // fail the check at the end.
      priced = true;
      EXPECT_EQ(check_account_word(r.debit, false, in_loop), "");
      EXPECT_EQ(check_account_word(r.credit, true, in_loop), "");
    }
    if (r.third.empty()) {
      // A plain rule may leave out the amount; it then posts the operation's own sum.
      EXPECT_EQ(r.kind, Rule::PLAIN) << "a break rule needs its condition";
      continue;
    }
    // A third part that is not an expression names a coefficient file, which the demo has not.
    ASSERT_TRUE(is_expression(r.third)) << "the amount is an expression";
    Expression e(r.third, [&](char c1, char c2) {
      bool known = c1 == '$' || vars.find(std::string{c1, c2}) != std::string::npos;
      for (std::size_t k = 0; !known && k + 1 < vars.size(); k += 2) known = vars[k] == c1 && vars[k + 1] == c2;
      EXPECT_TRUE(known) << "variable " << c1 << c2 << " is set by no question on the path";
      // Only syntax and names matter here. The value 1 keeps a division by a variable from being
      // reported as a division by 0.
      return 1.0;
    });
    e.value();
    EXPECT_EQ(e.error(), "");
    // The same text also goes through the program's own compiler, so the small parser above cannot
    // accept something the program refuses.
    compunit::PCMD_TYPE program = nullptr;
    compunit::COMPILE_EXPR(r.third, program);
    EXPECT_EQ(utf8(compunit::COMP_ERR.view()), "") << "the forms compiler takes the expression";
    compunit::ERASE_PROG(program);
  }
  if (has_posting) {
    ++types;
    EXPECT_TRUE(priced) << "an operation type posts something";
  }
}

TEST_F(DemoTest, RuleTextsFollowTheRuleSyntax) {
  load_all();
  compunit::START_UNIT();
  // COMPILETREE: arrives with rule compilation; then the demo's whole tree is compiled here.
  // Until then the expressions and question lines go through the forms compiler, and the
  // account words through the checks that rule compilation makes.
  int postings = 0, types = 0;
  check_node(*rulesu::RULES, "", false, postings, types);
  EXPECT_GE(types, 30);
  EXPECT_GE(postings, 50);
}

// --- The operations of the year -------------------------------------------------------------------

// Walks every operation of the year along its path, takes its subaccount choices and books its
// postings with the amounts the rules compute; at the end of every month cash, bank and stock
// are not negative, and the year closes the results accounts 90, 91 and 99 to zero.
TEST_F(DemoTest, EveryOperationFollowsItsPathAndTheYearCloses) {
  load_all();
  // Both levels are entered, but only accounts without subaccounts receive postings; the others
  // keep their opening value and are left out of the total at the end.
  std::map<std::string, double> balance;  // by subaccount or account code, opening included
  for (PACNT a : children(ACCOUNTS)) {
    balance[a->CODE.str()] = a->SALDO;
    for (PACNT s : children(a)) balance[s->CODE.str()] = s->SALDO;
  }
  std::map<std::string, int> used_types;
  for (int m = 1; m <= 12; ++m) {
    doc::LOADDOC(m);
    for (std::int32_t i = 1; i < doc::LD; ++i) {
      doc::DOCTYPE d;
      doc::UNPACK(doc::AD_[static_cast<std::size_t>(i)], d);
      SCOPED_TRACE("month " + std::to_string(m) + ", operation " + std::to_string(i));
      // Every operation starts again at the root, with no loop name left over from the one before.
      // Each CHCAS call takes one slot and goes down one branch until CAS holds the postings.
      rulesu::CAS = rulesu::RULES.get();
      rulesu::LOOPNAME.clear();
      std::size_t k = 1;
      std::string path;
      while (!rulesu::LASTCAS(rulesu::CAS)) {
        // Slots are numbered 1 to 12; a longer path would read beyond them.
        ASSERT_LE(k, 12u);
        rulesu::Refusal r = rulesu::CHCAS(d.Q[k]);
        ASSERT_FALSE(r) << utf8(r.text) << " at slot " << k;
        path += "/" + utf8(rulesu::CAS->NAME.view());
        ++k;
      }
      ++used_types[path];
      auto var = [&](char c1, char c2) {
        if (c1 == '$') return d.SUMMA;
        // Apart from $, values come from the forms variables as the walk along the path left them,
        // so the walk has to be finished before any amount is computed.
        return compunit::VARREF(c1, c2).NUMBER;
      };
      // An @ word uses up one slot the first time it appears in an operation. When a later rule
      // repeats the word it gets the same subaccount, and k stays where it is.
      std::map<std::string, std::string> chosen;
      auto resolve = [&](const std::string& word) {
        if (word[0] != '@') return word;
        auto it = chosen.find(word);
        if (it != chosen.end()) return it->second;
        EXPECT_LE(k, 12u);
        if (k > 12) return std::string();
        std::string_view slot = d.Q[k].view();
        // A slot is a zero byte, the code, a blank and the name. For code "41.1" the blank is at
        // 5, so 4 characters are taken from position 1.
        std::string code(slot.substr(1, slot.find(' ') - 1));
        PACNT sub = account::ACNTP(code);
        EXPECT_TRUE(!slot.empty() && slot[0] == '\0' && sub && sub->PARENT == account::ACNTP(word.substr(1)))
            << "slot " << k << " chooses a subaccount of " << word.substr(1) << ": " << utf8(slot);
        if (sub) {
          std::string name = account::GETZ(sub)->NAME.str();
          // The slot carries the name without its blanks, and the whole text is cut to 25
          // characters, so the expected value is built the same way.
          std::erase(name, ' ');
          EXPECT_EQ(utf8(slot), utf8(ShortString<25>(std::string(1, '\0') + code + " " + name).view()));
        }
        ++k;
        return chosen[word] = code;
      };
      int booked = 0;
      for (const auto& c : rulesu::CAS->CHILD) {
        if (!c || !c->is_posting()) continue;
        Rule r = split_rule(c->POST.RULE.view());
        if (r.kind == Rule::HOTKEY) continue;
        if (r.kind == Rule::BREAK) {
          // A break condition that rounds to 1 ends the rules of this operation; postings already
          // booked stand.
          if (std::nearbyint(Expression(r.third, var).value()) == 1) break;
          continue;
        }
        std::string debit = resolve(r.debit), credit = resolve(r.credit);
        double amount = r.third.empty() ? d.SUMMA : Expression(r.third, var).value();
        // The codes are checked first because operator[] would quietly add an unknown one with
        // balance 0.
        ASSERT_TRUE(balance.count(debit) && balance.count(credit)) << debit << " " << credit;
        // Each posting adds the amount to one account and takes it from another, so the sum over
        // all accounts does not change.
        balance[debit] += amount;
        balance[credit] -= amount;
        ++booked;
      }
      EXPECT_GT(booked, 0);
      // k now stands after the last slot used. Anything still there would be a choice that no
      // branch or rule asked for.
      EXPECT_TRUE(k > 12 || d.Q[k].empty()) << "slots left after the choices";
    }
    // Cash, bank and stock may dip within a month but not at its end; half a hundredth is allowed
    // for rounding.
    for (const char* code : {"50", "51", "41.1", "41.2", "41.3"})
      EXPECT_GE(balance[code], -0.005) << code << " at the end of month " << m;
  }
  double total = 0;
  for (const auto& [code, value] : balance) {
    PACNT a = account::ACNTP(code);
    // The type is read from the top-level account, also for a subaccount. Off-balance amounts are
    // left out, so a posting between an off-balance account and an ordinary one would show up as a
    // total other than zero.
    if (a->SUBNUM == 0 && (a->PARENT == ACCOUNTS ? a : a->PARENT)->AFLAG != account::OFF_BALANCE) total += value;
    // The prefixes take in the subaccounts of 90 and 91 as well, so each of them has to close and
    // not just their sum.
    if (code.starts_with("90") || code.starts_with("91") || code == "99") {
      EXPECT_NEAR(value, 0, 0.005) << code << " closes at the end of the year";
    }
  }
  EXPECT_NEAR(total, 0, 0.01);
  EXPECT_GE(used_types.size(), 30u) << "the year uses most operation types";
}

}  // namespace
}  // namespace tov
