// The interpreter of compiled forms: the value stack, variables, control flow with cached label
// targets, CALL and RETURN, the account loop, the Esc poll, the command counts and timing.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "accounts/account.h"
#include "forms/compunit.h"
#include "forms/compunit_run.h"
#include "frame/optflags.h"
#include "print/rupunit.h"
#include "ui/winmenu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#else
#include <chrono>
#endif

namespace tov::compunit {

double COMPUTER_DOUBLE_VALUE = 0;
ShortString<255> COMPUTER_STRING_VALUE;
double EXPR_VALUE = 0;
bool EVERYF_ENABLED = false;
bool DO_NOT_FREE_ARRAYS = false;
std::uint32_t GOTOCOUNT = 0;
bool RDTF = false;
ShortString<80> posting_message;
std::array<std::uint64_t, 512> command_counts{};

namespace {

// The account loop in progress: its '#' command and the list node of its current subaccount.
struct LoopState {
  PCMD_TYPE command = nullptr;
  account::ACNTLISTTYPE* link = nullptr;
};
LoopState loop;

inline std::uint64_t ticks_now() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

inline bool truth(double x) { return std::fabs(x) >= 1e-6; }
// The same tests as ISSUPERVALUE and VARREF, here where the interpreter's inner loop can inline them.
inline bool is_text(double x) { return x > 3.14e27 && x < 3.15e27; }
inline bool is_number(const VALUETYPE& v) { return v.KIND == 'r' && !is_text(v.NUMBER); }
inline VARTYPE* var_ref(char c1, char c2) {
  if (c1 < 'A' || c1 > 'Z' || c2 < '0' || c2 > 'Z') return nullptr;
  return &V[c1 - 'A'][c2 - '0'];
}

}  // namespace

account::ACNTTYPE* loop_subaccount() { return loop.link ? loop.link->ACNT : nullptr; }

void COMPUTER_ERR(PCMD_TYPE c, std::string_view message) {
  COMP_ERR = message;
  if (!c) return;
  COMP_ERR_POS = c->COLUMN;
  COMP_ERR_LINE_NUM = c->LINE;
  COMP_ERR_FILE = c->FILE;
}

void INIT_COMP_UNIT() {
  INIT_COMP_VARS();
  command_counts.fill(0);
  GOTOCOUNT = 0;
}

namespace run {

// ---- Profiling ------------------------------------------------------------------------------
// Cheap commands (pushes, operators, assignments, jumps) are timed in straight runs, which end
// at a jump or at a command that does real work. The clock is read once for a batch of such
// runs (and before and after every other command, which is so timed on its own); the time is
// shared among the batch's commands evenly, added up per run, and at the end of the list's run
// written into the commands. Reading the clock around each cheap command, or walking a run at
// each of its ends, would cost more than the commands themselves.

namespace {
bool cheap_by_switch(unsigned char code) {
  switch (code) {
    case cmd::PUSH_DOUBLE: case cmd::PUSH_STRING: case cmd::PUSH_VAR: case cmd::PUSH_ACCOUNT:
    case cmd::SET_VAR: case cmd::POP_STACK: case cmd::NOP: case cmd::IF: case cmd::NEXTIF:
    case cmd::GOTO: case cmd::CMP_GOTO: case cmd::INC_GOTO: case cmd::CALL: case cmd::RETURN:
    case '%': case '&': case '*': case '+': case '-': case '/': case '<': case '=': case '>':
    case cmd::NEGATE: case cmd::IN_RANGE: case '|': case '~':
      return true;
    default:
      return false;
  }
}

const std::array<bool, 256> CHEAP = [] {
  std::array<bool, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = cheap_by_switch(static_cast<unsigned char>(i));
  return t;
}();
}  // namespace

bool cheap_command(unsigned char code) { return CHEAP[code]; }

void Timer::start(PCMD_TYPE first) {
  run_start = first;
  run_length = 0;
  t0 = ticks_now();
}

void Timer::close_run(PCMD_TYPE next) {
  if (run_length > 0) {
    pending[pending_runs++] = {run_start, run_length};
    pending_commands += run_length;
    if (pending_runs == pending.size()) settle();
  }
  run_start = next;
  run_length = 0;
}

void Timer::settle() {
  const std::uint64_t t = ticks_now();
  if (pending_commands > 0) {
    const std::uint64_t elapsed = t - t0;
    const std::uint64_t per_command = elapsed / pending_commands;
    std::uint64_t left = elapsed;
    for (std::size_t i = 0; i < pending_runs; ++i) {
      const Run& r = pending[i];
      const std::uint64_t share = i + 1 < pending_runs ? per_command * r.length : left;
      left -= share;
      RunTally& e = tallies[((reinterpret_cast<std::uintptr_t>(r.start) >> 5) ^ r.length) % tallies.size()];
      if (e.start != r.start || e.length != r.length) {
        flush(e);
        e.start = r.start;
        e.length = r.length;
      }
      e.ticks += share;
      ++e.times;
    }
  }
  pending_runs = 0;
  pending_commands = 0;
  t0 = t;
}

void Timer::flush(RunTally& e) {
  if (e.start && e.times > 0) {
    const std::uint64_t share = e.ticks / e.length;
    PCMD_TYPE p = e.start;
    for (std::uint32_t i = 1; i <= e.length && p; ++i, p = p->NEXT) {
      p->TICKS += i < e.length ? share : e.ticks - share * (e.length - 1);
      command_counts[p->CODE == cmd::FUNCTION ? 256 + p->MODE : p->CODE] += e.times;
    }
  }
  e = RunTally{};
}

void Timer::finish() {
  close_run(nullptr);
  settle();
  for (RunTally& e : tallies) flush(e);
}

void Timer::skip_to(PCMD_TYPE next, PCMD_TYPE executed) {
  if (executed) ++command_counts[executed->CODE == cmd::FUNCTION ? 256 + executed->MODE : executed->CODE];
  settle();
  run_start = next;
  run_length = 0;
  t0 = ticks_now();
}

// ---- Values ---------------------------------------------------------------------------------

bool Machine::fail(std::string_view message) {
  COMPUTER_ERR(current, message);
  return false;
}

bool Machine::fail_not_yet(std::string_view what) {
  return fail(std::string(MSG_NOT_YET) + std::string(what));
}

[[gnu::always_inline]] inline bool Machine::push_number(double x) {
  if (sp >= STACK_ENTRIES) return fail(MSG_STACK_OVERFLOW);
  VALUETYPE& v = stack[++sp];
  v.KIND = 'r';
  v.N1 = v.N2 = ' ';
  v.NUMBER = x;
  v.TEXT.clear();
  return true;
}

bool Machine::push_text(std::string_view text) {
  if (!push_number(TEXT_MARKER)) return false;
  stack[sp].TEXT.assign(text);
  return true;
}

[[gnu::always_inline]] inline bool Machine::push_variable(char c1, char c2) {
  const VARTYPE* var;
  if (c1 == '$') {
    var = &DOLLAR;
  } else {
    var = var_ref(c1, c2);
    if (!var) return fail(MSG_BAD_VARIABLE);
    if (!var->ASSIGNED) return fail(MSG_UNASSIGNED);
  }
  if (!push_number(var->NUMBER)) return false;
  VALUETYPE& v = stack[sp];
  v.N1 = c1;
  v.N2 = c2;
  if (!var->TEXT.empty()) v.TEXT.assign(var->TEXT.view());
  return true;
}

[[gnu::always_inline]] inline bool Machine::set_variable(char c1, char c2) {
  if (!need(1)) return false;
  const VALUETYPE& v = stack[sp--];
  VARTYPE* var;
  if (c1 == '$') {
    var = &DOLLAR;
  } else {
    var = var_ref(c1, c2);
    if (!var) return fail(MSG_BAD_VARIABLE);
  }
  var->NUMBER = v.NUMBER;
  var->TEXT.assign(v.TEXT.view());
  var->ASSIGNED = true;
  return true;
}

[[gnu::always_inline]] inline bool Machine::need(int n) {
  if (sp >= n) return true;
  return fail(MSG_STACK_EMPTY);
}

// Pops a number; a text ends the run.
[[gnu::always_inline]] inline bool Machine::pop_number(double& x) {
  if (!need(1)) return false;
  if (!is_number(stack[sp])) return fail(MSG_NOT_NUMERIC);
  x = stack[sp].NUMBER;
  --sp;
  return true;
}

// The two top entries as numbers, popped: a on the left, b on top.
[[gnu::always_inline]] inline bool Machine::pop_two_numbers(double& a, double& b) {
  if (!need(2)) return false;
  if (!is_number(stack[sp - 1]) || !is_number(stack[sp])) return fail(MSG_NOT_NUMERIC);
  a = stack[sp - 1].NUMBER;
  b = stack[sp].NUMBER;
  sp -= 2;
  return true;
}

// ---- Operators ------------------------------------------------------------------------------

[[gnu::always_inline]] inline bool Machine::op_plus() {
  if (!need(2)) return false;
  VALUETYPE& a = stack[sp - 1];
  const VALUETYPE& b = stack[sp];
  const bool ta = is_text(a.NUMBER), tb = is_text(b.NUMBER);
  if (!ta && !tb) {
    double x = a.NUMBER + b.NUMBER;
    --sp;
    return replace_top(x);
  }
  if (ta && tb && !a.TEXT.empty() && !b.TEXT.empty()) {
    a.TEXT.append(b.TEXT.view());
    a.N1 = a.N2 = ' ';
    --sp;
    return true;
  }
  return fail(MSG_TEXT_PLUS_NUMBER);
}

[[gnu::always_inline]] inline bool Machine::replace_top(double x) {
  VALUETYPE& v = stack[sp];
  v.KIND = 'r';
  v.N1 = v.N2 = ' ';
  v.NUMBER = x;
  v.TEXT.clear();
  return true;
}

template <unsigned char OP>
[[gnu::always_inline]] inline bool Machine::op_arith() {
  double a, b;
  if (!pop_two_numbers(a, b)) return false;
  double r = 0;
  switch (OP) {
    case '-': r = a - b; break;
    case '*': r = a * b; break;
    case '/':
      if (std::fabs(b) < 1e-12) return fail(MSG_DIVISION_BY_ZERO);
      r = a / b;
      break;
    case '&': r = truth(a) && truth(b) ? 1 : 0; break;
    case '|': r = truth(a) || truth(b) ? 1 : 0; break;
    case '%': {
      constexpr double LIMIT = 2147483647.0;
      if (!(std::fabs(a) <= LIMIT) || !(std::fabs(b) <= LIMIT)) return fail(MSG_OUT_OF_INT);
      // Rounded to the nearest integer, halves to even (the default rounding mode).
      const auto ia = static_cast<std::int64_t>(std::nearbyint(a));
      const auto ib = static_cast<std::int64_t>(std::nearbyint(b));
      if (ib == 0) return fail(MSG_DIVISION_BY_ZERO);
      r = static_cast<double>(ia % ib);  // the sign of a
      break;
    }
    default: break;
  }
  ++sp;  // the result takes the left operand's entry
  return replace_top(r);
}

[[gnu::always_inline]] inline bool Machine::op_unary(unsigned char op) {
  double a;
  if (!pop_number(a)) return false;
  ++sp;
  return replace_top(op == '~' ? (truth(a) ? 0 : 1) : -a);
}

[[gnu::always_inline]] inline bool Machine::op_compare(unsigned char op) {
  if (!need(2)) return false;
  const VALUETYPE& a = stack[sp - 1];
  const VALUETYPE& b = stack[sp];
  const bool ta = is_text(a.NUMBER), tb = is_text(b.NUMBER);
  bool r;
  if (op == '=') {
    if (ta && tb && !a.TEXT.empty() && !b.TEXT.empty())
      r = rupunit::EQSTRRUP(a.TEXT.view(), b.TEXT.view());
    else
      r = std::fabs(a.NUMBER - b.NUMBER) < 1e-5;
  } else if (!ta && !tb) {
    r = op == '<' ? a.NUMBER < b.NUMBER : a.NUMBER > b.NUMBER;
  } else if (ta && tb) {
    r = op == '<' ? a.TEXT < b.TEXT : a.TEXT > b.TEXT;
  } else {
    return fail(MSG_NUMBER_VS_TEXT);
  }
  --sp;
  return replace_top(r ? 1 : 0);
}

[[gnu::always_inline]] inline bool Machine::op_in_range() {
  if (!need(3)) return false;
  for (int i = 0; i < 3; ++i)
    if (is_text(stack[sp - i].NUMBER) || stack[sp - i].KIND != 'r') return fail(MSG_NOT_NUMERIC);
  const double x = stack[sp - 2].NUMBER, lo = stack[sp - 1].NUMBER, hi = stack[sp].NUMBER;
  sp -= 2;
  return replace_top(lo <= x && x <= hi ? 1 : 0);
}

// ---- Jumps ----------------------------------------------------------------------------------

namespace {
// Label names are compared exactly, trailing blanks ignored; an empty name matches nothing.
std::string_view without_trailing_blanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

// The label command a jump goes to, searched once and cached in the jump.
[[gnu::always_inline]] inline PCMD_TYPE Machine::label_of(PCMD_TYPE c) {
  if (c->TARGET) return c->TARGET;
  const std::string_view wanted = without_trailing_blanks(c->NAME.view());
  if (!wanted.empty()) {
    for (PCMD_TYPE p = head; p; p = p->NEXT) {
      if (p->CODE == cmd::NOP && without_trailing_blanks(p->NAME.view()) == wanted) {
        c->TARGET = p;
        return p;
      }
    }
  }
  fail(std::string(MSG_NO_LABEL) + c->NAME.str());
  return nullptr;
}

// A counted jump: every POLL_JUMPS-th one looks for Esc. Execution goes on after the label.
[[gnu::always_inline]] inline bool Machine::jump(PCMD_TYPE c) {
  if (++GOTOCOUNT % POLL_JUMPS == 0 && esc_pending()) return fail(MSG_ESC);
  PCMD_TYPE label = label_of(c);
  if (!label) return false;
  next = label->NEXT;
  return true;
}

[[gnu::always_inline]] inline bool Machine::cmp_goto(PCMD_TYPE c) {
  double t;
  if (!pop_number(t)) return false;
  bool go;
  switch (c->MODE) {
    case 1:
    case 2: {
      const VARTYPE* var = var_ref(c->C1, c->C2);
      if (!var) return fail(MSG_BAD_VARIABLE);
      const double v = var->NUMBER;
      go = c->MODE == 1 ? v > t : v < t;
      break;
    }
    case 3: go = truth(t); break;
    default: go = !truth(t); break;
  }
  return go ? jump(c) : true;
}

[[gnu::always_inline]] inline bool Machine::inc_goto(PCMD_TYPE c) {
  VARTYPE* var = var_ref(c->C1, c->C2);
  if (!var) return fail(MSG_BAD_VARIABLE);
  var->NUMBER += c->MODE == 2 ? -1 : 1;
  return jump(c);
}

[[gnu::always_inline]] inline bool Machine::call(PCMD_TYPE c) {
  if (depth >= CALL_DEPTH) return fail(MSG_CALL_OVERFLOW);
  PCMD_TYPE label = label_of(c);
  if (!label) return false;
  calls[depth++] = c;
  next = label->NEXT;
  return true;
}

[[gnu::always_inline]] inline bool Machine::ret() {
  if (depth == 0) return fail(MSG_NOWHERE_TO_RETURN);
  next = calls[--depth]->NEXT;
  return true;
}

// ---- The account loop -----------------------------------------------------------------------

bool Machine::account_loop(PCMD_TYPE c) {
  if (loop.command) {
    loop.link = loop.link ? loop.link->NEXT : nullptr;
    if (loop.link) {
      next = loop.command->NEXT;
      return true;
    }
    loop = LoopState{};  // the loop has ended; this command may start another
  }
  if (c->NAME.empty()) return true;
  if (c->MODE == 1)
    // The visiting order of a sorted loop is built in the arrays: arrives with them.
    return fail_not_yet("SORT");
  account::ACNTTYPE* a = c->ACCOUNT;
  if (!a)
    // An indirect *X loop account is resolved by posting evaluation (STARORLOOPREF): arrives
    // with it.
    return fail_not_yet(std::string("#") + c->NAME.str());
  const std::string code = c->NAME.str();
  if (a->PARENT != account::ACCOUNTS) return fail(std::string(MSG_LOOP_SUBACCOUNT) + code);
  if (!a->SUBLIST) return fail(std::string(MSG_LOOP_ACCOUNT) + code + std::string(MSG_LOOP_NO_SUBS));
  loop.command = c;
  loop.link = a->SUBLIST;
  return true;
}

// ---- The main loop --------------------------------------------------------------------------

// One command; false ends the run (an error in COMP_ERR, or a normal end when stopped is set).
[[gnu::noinline]] bool Machine::execute(PCMD_TYPE c) {
  switch (c->CODE) {
    case cmd::PUSH_DOUBLE: return push_number(c->NUMBER);
    case cmd::PUSH_STRING: return push_text(c->TEXT ? std::string_view(*c->TEXT) : std::string_view());
    case cmd::PUSH_VAR: return push_variable(c->C1, c->C2);
    case cmd::SET_VAR: return set_variable(c->C1, c->C2);
    case cmd::PUSH_ACCOUNT: {
      if (!push_number(0)) return false;
      VALUETYPE& v = stack[sp];
      v.KIND = 'a';
      v.CODE = c->NAME;
      v.ACCOUNT = c->ACCOUNT;
      return true;
    }
    case '+': return op_plus();
    case '-': return op_arith<'-'>();
    case '*': return op_arith<'*'>();
    case '/': return op_arith<'/'>();
    case '%': return op_arith<'%'>();
    case '&': return op_arith<'&'>();
    case '|': return op_arith<'|'>();
    case '~': case cmd::NEGATE: return op_unary(c->CODE);
    case '<': case '>': case '=': return op_compare(c->CODE);
    case cmd::IN_RANGE: return op_in_range();
    case cmd::POP_STACK:
      if (!need(1)) return false;
      --sp;
      return true;
    case cmd::NOP: case cmd::IF: return true;
    case cmd::NEXTIF: {
      double x;
      if (!pop_number(x)) return false;
      if (!truth(x)) active = false;
      return true;
    }
    case cmd::GOTO: return jump(c);
    case cmd::CMP_GOTO: return cmp_goto(c);
    case cmd::INC_GOTO: return inc_goto(c);
    case cmd::CALL: return call(c);
    case cmd::RETURN: return ret();
    case cmd::STOP:
      stopped = true;
      return false;
    case cmd::ERROR:
      if (readonly == COEFFICIENT_FILE) {
        optflags::CBF(optflags::G.CURMONTH);
        optflags::NOBALANCE = true;
      }
      return fail(c->TEXT ? std::string_view(*c->TEXT) : std::string_view());
    case cmd::SECTION: return EVERYF_ENABLED ? true : fail(MSG_SECTION_ONLY);
    case cmd::QUESTION: return question(c);
    case cmd::LOOP: return account_loop(c);
    case cmd::COMMA_ON: optflags::COMMANUMBERSMODE = true; return true;
    case cmd::COMMA_OFF: optflags::COMMANUMBERSMODE = false; return true;
    case cmd::CENTS_ON: optflags::FULLACCURACYMODE = true; return true;
    case cmd::CENTS_OFF: optflags::FULLACCURACYMODE = false; return true;
    case cmd::INTERNAL2:
      optflags::COMMANUMBERSMODE = comma_at_entry;
      optflags::FULLACCURACYMODE = cents_at_entry;
      return true;
    case cmd::FUNCTION: return function(c);
    case cmd::POSTING:
      if (readonly == REPORT_FORM) return fail(MSG_POSTING_ONLY);
      // EVALPROVFROMFK (the posting a coefficient file makes): arrives with posting evaluation.
      return fail_not_yet("\xB1");
    case cmd::FACT:
      if (readonly == REPORT_FORM) return fail(MSG_FACT_ONLY);
      // BEGINBUILDFACT, ADDTOFACT_REVERSE, STOREFACT: arrive with the facts store.
      return fail_not_yet("FACT");
    case cmd::ERASE: case cmd::NERASE:
      if (readonly == REPORT_FORM) return fail(MSG_ERASE_ONLY);
      // DOSEARCH with erase / nerase: arrives with the facts store.
      return fail_not_yet(c->CODE == cmd::ERASE ? "ERASE" : "NERASE");
    // The fact search family (PREPAREBLOCKFORCOMPLEXSEARCH, BEGINBUILDSEARCH, ADDTOSEARCH,
    // DOSEARCH), REWIND, REWINDRANGE and SORTBUFFER: arrive with the facts store.
    case cmd::SEARCH: return fail_not_yet("SEARCH");
    case cmd::SELECT: return fail_not_yet("SELECT");
    case cmd::TOTAL: return fail_not_yet("TOTAL");
    case cmd::NEWS: return fail_not_yet("NEWS");
    case cmd::REWIND_FACTS: case cmd::REWIND_BUFFER: case cmd::REWIND_RANGE: return fail_not_yet("REWIND");
    case cmd::SORT_BUFFER: return fail_not_yet("SORT BUFFER");
    // Array elements and array procedures (ARRAY, SORT ARRAY, the sorted loop's order, LSOLVE,
    // INVERTM): arrive with the arrays.
    case cmd::GET_ARRAY: case cmd::SET_ARRAY: case cmd::PROC_ARRAY: return fail_not_yet("[X ...]");
    case cmd::LSOLVE: return fail_not_yet("LSOLVE");
    case cmd::INVERTM: return fail_not_yet("INVERTM");
    // Report output: text lines, PRINTSTR, the file statements and DELETEOBSOLETE arrive with
    // report output; the image statements with report output and the image canvas.
    case cmd::PRINT: return fail_not_yet(std::string("\x22") + (c->TEXT ? *c->TEXT : std::string()) + "\x22");
    case cmd::PRINTSTR: case cmd::PRINTSTR_REWRITE: case cmd::PRINTSTR_APPEND: return fail_not_yet("PRINTSTR");
    case cmd::RENAMEF: return fail_not_yet("RENAMEFILE");
    case cmd::DELETEF: return fail_not_yet("DELETEFILE");
    case cmd::LOADDIR: return fail_not_yet("LOADDIR");
    case cmd::LOADTXT: return fail_not_yet("LOADTXT");
    case cmd::LOADBIN: return fail_not_yet("LOADBIN");
    case cmd::DELETEOBSOLETE: return fail_not_yet("DELETEOBSOLETE");
    case cmd::MAKEPNG: case cmd::DRAWBAR: case cmd::DRAWLINE: case cmd::DRAWTXT: case cmd::DRAWPIXEL:
    case cmd::DRAWARC: case cmd::FILLAREA: case cmd::INSERTIMAGE:
      return fail_not_yet(std::string(listing_name(c->CODE)));
    default:
      return fail(std::string(MSG_UNKNOWN_CMD) + static_cast<char>(c->CODE));
  }
}

// Built-in functions: the dispatch of the function table (default months, account resolution,
// the functions themselves) arrives with the built-in functions. Until then a call stops the run
// naming the function.
bool Machine::function(PCMD_TYPE c) {
  return fail_not_yet(std::string("[") + c->C1 + c->C2 + "]");
}

// The commands are worked out in place for the inner loops, the rest through execute. With
// profiling, cheap commands extend the current straight run, which a jump (or an end) closes,
// and every other command is timed on its own.
template <bool PROFILING>
void Machine::run_commands() {
  Timer timer;
  if constexpr (PROFILING) timer.start(head);
  bool going = true;
  for (PCMD_TYPE c = head; c && going;) {
    if (!active) [[unlikely]] {
      if (c->CODE == cmd::IF) {
        active = true;  // the '!' itself runs
        if constexpr (PROFILING) timer.skip_to(c);
      } else {
        c = c->NEXT;
      }
      continue;
    }
    current = c;
    next = c->NEXT;
    bool straight = true;  // no jump: the straight run goes on
    switch (c->CODE) {
      case cmd::PUSH_DOUBLE: going = push_number(c->NUMBER); break;
      case cmd::PUSH_VAR: going = push_variable(c->C1, c->C2); break;
      case cmd::SET_VAR: going = set_variable(c->C1, c->C2); break;
      case '+': going = op_plus(); break;
      case '-': going = op_arith<'-'>(); break;
      case '*': going = op_arith<'*'>(); break;
      case '/': going = op_arith<'/'>(); break;
      case '<': case '>': case '=': going = op_compare(c->CODE); break;
      case cmd::NOP: break;
      case cmd::GOTO: going = jump(c); straight = false; break;
      case cmd::INC_GOTO: going = inc_goto(c); straight = false; break;
      case cmd::CMP_GOTO:
        going = cmp_goto(c);
        straight = next == c->NEXT;
        break;
      default:
        if (PROFILING && !CHEAP[c->CODE]) {
          timer.close_run(c);
          timer.settle();  // the cheap runs before it get their time; this command is timed alone
          RDTF = true;
          timer.run_length = 1;
          going = execute(c);
          if (RDTF) {
            timer.close_run(next);
            timer.settle();
          } else {
            timer.run_length = 0;
            timer.skip_to(next, c);  // the command waited for the user
          }
          RDTF = false;
          c = next;
          continue;
        }
        going = execute(c);
        straight = next == c->NEXT && active;
        break;
    }
    if constexpr (PROFILING) {
      ++timer.run_length;
      if (!straight || !going) timer.close_run(next);
    }
    c = next;
  }
  if constexpr (PROFILING) timer.finish();
}

void Machine::run_loop() {
  if (optflags::PROFILINGMODE) run_commands<true>();
  else run_commands<false>();
}

}  // namespace run

namespace {

// What a run keeps of the state around it, to give it back at the end.
struct Outer {
  bool comma = optflags::COMMANUMBERSMODE;
  bool cents = optflags::FULLACCURACYMODE;
  LoopState loop_state = loop;
  ShortString<80> message = posting_message;
};

void finish(run::Machine& m, const Outer& outer, READONLYTYPE readonly, std::string& file_name) {
  EXPR_VALUE = m.stack[1].NUMBER;
  if (readonly == REPORT_FORM) {
    if (!posting_message.empty()) winmenu::MSG(posting_message.view());
    posting_message.clear();
  } else if (posting_message.empty()) {
    posting_message = outer.message;
  }
  m.close_questions();
  loop = outer.loop_state;
  if (failed() && COMP_ERR_FILE == 1) file_name = "first.rpt";
  optflags::COMMANUMBERSMODE = outer.comma;
  optflags::FULLACCURACYMODE = outer.cents;
}

}  // namespace

void COMPUTER(PCMD_TYPE list, INITVARTYPE initvar, READONLYTYPE readonly, std::string& file_name) {
  // The inserted-images table of report output is emptied here: arrives with report output.
  const Outer outer;
  // The arrays are freed unless EVAL_EXPR keeps them (FREE_ARRAYS(TRUE)): arrive with the arrays.
  DO_NOT_FREE_ARRAYS = false;
  COMP_ERR.clear();
  posting_message.clear();
  loop = LoopState{};
  auto m = std::make_unique<run::Machine>();
  m->head = list;
  m->readonly = readonly;
  m->comma_at_entry = outer.comma;
  m->cents_at_entry = outer.cents;
  if (readonly == REPORT_FORM && initvar == REINIT_VARS) INIT_VAR();
  // REWIND(FALSE), the facts from the start: arrives with the facts store.
  m->run_loop();
  if (!failed() && !m->stopped && m->sp >= 1) {
    COMPUTER_DOUBLE_VALUE = m->stack[m->sp].NUMBER;
    COMPUTER_STRING_VALUE = m->stack[m->sp].TEXT;
  } else if (!failed() && !m->stopped) {
    COMPUTER_DOUBLE_VALUE = 0;
    COMPUTER_STRING_VALUE.clear();
  }
  finish(*m, outer, readonly, file_name);
}

}  // namespace tov::compunit
