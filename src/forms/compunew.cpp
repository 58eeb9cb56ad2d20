// Statements with nesting (IF, WHILE, FOR), assignments, account loops, postings, and the fact
// and array statements of the forms language.
#include "forms/compunew.h"

#include <string>

#include "base/cp866.h"
#include "facts/facts.h"
#include "forms/compunit.h"

namespace tov::compunew {

using namespace compunit;

// Current depth of open IF, FOR and WHILE blocks, 0 when none is open. An opening statement raises
// its depth and notes in its entry how deep the other two kinds are. ELSE, ELSEIF and the END
// statements compare that note with the present depths, so crossed bodies are refused. For
// example, IF, FOR, ENDIF fails because the IF noted FOR depth 0 and the depth is now 1. Jumps go
// to labels built from the entry's counter and depth, so the opening and closing statements must
// derive identical text.
std::int16_t IF_STACK = 0;
std::int16_t FOR_STACK = 0;
std::int16_t WHILE_STACK = 0;
// Entries are indexed by depth 1..MAXNEST, hence the extra element; entry 0 is not used for an
// open block.
std::array<IfEntry, MAXNEST + 1> if_entries;
std::array<ForEntry, MAXNEST + 1> for_entries;
std::array<WhileEntry, MAXNEST + 1> while_entries;
// Target of the last compiled assignment. compile_for reads it right after compile_assignment to
// learn its loop variable.
char last_set_c1 = ' ', last_set_c2 = ' ';
// Position in the line, counted from 1, where a statement following a condition starts.
std::int16_t split_pos = 0;

// Closes all blocks and also resets the label counters, which otherwise keep growing as blocks
// open and close. Calling it in the middle of a form would let new labels repeat earlier ones.
void INIT_IF_FOR_WHILE_STACKS() {
  IF_STACK = FOR_STACK = WHILE_STACK = 0;
  if_entries.fill(IfEntry{});
  for_entries.fill(ForEntry{});
  while_entries.fill(WhileEntry{});
}

// Writes k in base 26 with the letters A..Z as digits, the lowest digit found first and each
// further one inserted in front. So 0 gives "A", 25 gives "Z", 26 gives "BA" and 27 gives "BB"; a
// negative k also gives "A".
std::string SPECF(int k) {
  if (k <= 0) return "A";
  std::string s;
  while (k > 0) {
    s.insert(s.begin(), static_cast<char>('A' + k % 26));
    k /= 26;
  }
  return s;
}

// Builds a lower-case report file name: "BALANCE " gives "balance.rpt". The cut to 25 characters
// comes before the extension is added, so the result can have 29. An empty or blank name stays
// empty.
std::string RPTEXT(std::string_view name) {
  std::string s(name.substr(0, 25));
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.empty()) return s;
  // Lower-casing has already been done, so ".RPT" is recognised too. A name that is only ".rpt"
  // does not count as having an extension.
  if (!(s.size() > 4 && s.ends_with(".rpt"))) s += ".rpt";
  return s;
}

namespace {

// A comma with a message of its own (REWIND FACTS RANGE spells it with a Latin a).
bool separator(std::string_view message) {
  if (CH != ',') {
    COMPILER_ERR(message);
    return false;
  }
  NEXTCH();
  return true;
}

// Statements end at the end of the line or at ';', which lets several share a line.
bool at_statement_end() { return CH == END_OF_LINE || CH == ';'; }

// A generated label: prefix, counter in base 26, blank, depth, and for IF branches a blank and
// the branch. The blank keeps it apart from every label a form can write.
std::string label(char prefix, int counter, int depth, int branch = 0) {
  std::string s(1, prefix);
  // Counter 1 at depth 2 with branch 1 and prefix 'e' gives "eB 2 1"; without a branch, prefix 'd'
  // gives "dB 2".
  s += SPECF(counter);
  s += ' ';
  s += std::to_string(depth);
  if (branch > 0) {
    s += ' ';
    s += std::to_string(branch);
  }
  return s.substr(0, 10);
}

// Must follow the compiled condition directly, since the jump names no variable of its own. Blank
// C1 and C2 with mode 4 set it apart from the FOR test, which uses the same command with the loop
// variable and direction 1 or 2.
void jump_when_false(const std::string& target) {
  PCMD_TYPE p = emit(cmd::CMP_GOTO);
  p->C1 = p->C2 = ' ';
  p->NAME = target;
  p->MODE = 4;
}

// A statement may follow the condition on the same line.
void split_after_condition() {
  // Nothing is recorded when the condition ends the statement; split_pos then keeps its earlier
  // value.
  if (CH != END_OF_LINE && CH != ';') split_pos = COMP_POS;
}

bool colouring() { return !NOT_FOR_COLOR; }

// The IF being continued by ELSEIF, ELSE or ENDIF; a scratch entry while colouring.
IfEntry scratch_if;
// The depth is tested too, so entry 0 is not handed out when no IF is open.
IfEntry& current_if() { return colouring() || IF_STACK == 0 ? scratch_if : if_entries[IF_STACK]; }

// Colouring passes at once because the stacks are not maintained then. Otherwise an IF must be
// open, must not have had its ELSE (BRANCH is -1 after it), and must have been opened at the
// present FOR and WHILE depths.
bool check_if_continues() {
  if (colouring()) return true;
  if (IF_STACK == 0) {
    COMPILER_ERR(" Еще не было IF"_866);
  } else if (if_entries[IF_STACK].BRANCH == -1) {
    COMPILER_ERR(" Уже было ELSE для текущего IF"_866);
  } else if (if_entries[IF_STACK].FORDEPTH != FOR_STACK) {
    COMPILER_ERR(" Пеpекpытие тел IF и FOR"_866);
  } else if (if_entries[IF_STACK].WHILEDEPTH != WHILE_STACK) {
    COMPILER_ERR(" Пеpекpытие тел IF и WHILE"_866);
  }
  return !failed();
}

// Reads a variable name for a statement; false (after the error) when there is none.
bool variable_name(char& c1, char& c2) {
  if (CH == '$') {
    c1 = '$';
    c2 = ' ';
    return true;
  }
  if (!ISLETTER(CH)) {
    COMPILER_ERR(" Должно идти имя пеpеменной"_866);
    return false;
  }
  c1 = upcase_latin(CH);
  c2 = '?';
  if (ISLETTER(CHN) || ISDIGIT(CHN)) {
    GETCH();
    c2 = upcase_latin(CH);
  }
  return !CHECK_PREDEF_VAR(c1, c2);
}

// An array letter, upper-cased; 0 after the error when there is none.
char array_letter() {
  if (!ISLETTER(CH)) {
    COMPILER_ERR(array_letter_expected());
    return 0;
  }
  char x = upcase_latin(CH);
  NEXTCH();
  return x;
}

// The modes used here are 0 for a letter in ARRAY, 1 for a sort, 2 after the sort of an account
// loop, and 3 for '%' in ARRAY.
void proc_array(char c1, char c2, std::uint8_t mode) {
  PCMD_TYPE p = emit(cmd::PROC_ARRAY);
  p->C1 = c1;
  p->C2 = c2;
  p->MODE = mode;
}

// Steps over n characters of the line, then over blanks.
void skip_chars(std::size_t n) {
  // A piece can contain blanks of its own, so exactly n single characters are passed before blanks
  // are skipped.
  for (std::size_t i = 0; i < n; ++i) GETCH();
  GETNONBLANK();
}

// COMP_POS counts from 1, hence the minus one. The view points into SOURCE, so it must be used
// before the line changes.
std::string_view rest_of_line() {
  if (CH == END_OF_LINE) return {};
  return SOURCE.view().substr(static_cast<std::size_t>(COMP_POS - 1));
}

// The first prototype whose name begins the rest of the line; 0 when none.
int find_prototype() {
  std::string_view rest = rest_of_line();
  for (int i = 1; i <= facts::PROTOTYPESTABLE.COUNT; ++i)
    if (rest.starts_with(facts::proto_piece(i, 1))) return i;
  return 0;
}

// After an item of a FACT statement or a pattern: the prototype's next piece, which must follow
// exactly. False when the list has ended (no piece, end of the statement) or after an error.
bool next_piece(int proto, int& piece) {
  std::string_view text = facts::proto_piece(proto, piece++);
  if (text.empty() || at_statement_end()) return false;
  if (!rest_of_line().starts_with(text)) {
    COMPILER_ERR("Несоответствие факта пpототипу"_866);
    return false;
  }
  skip_chars(text.size());
  return true;
}

// ?XY, ?$ or ?? of a pattern: pushes the target's name and the item's mode.
void output_item() {
  GETCH();  // over '?'
  if (CH == '?') {
    NEXTCH();
    PUSH_LITERAL("??");
    PUSH_REAL(2);
    return;
  }
  char c1, c2 = '?';
  if (CH == '$') {
    c1 = '$';
  } else if (ISLETTER(CH)) {
    c1 = upcase_latin(CH);
    if (ISLETTER(CHN) || ISDIGIT(CHN)) {
      GETCH();
      c2 = upcase_latin(CH);
    }
    // Names have at most two characters, so "?ABC" is refused instead of being read as "?AB" with
    // a rest.
    if (ISLETTER(CHN) || ISDIGIT(CHN)) {
      COMPILER_ERR("должно идти имя пеpеменной"_866);
      return;
    }
    if (CHECK_PREDEF_VAR(c1, c2)) return;
  } else {
    COMPILER_ERR("должно идти имя пеpеменной или \"?\""_866);
    return;
  }
  NEXTCH();
  PUSH_LITERAL(std::string{c1, c2});
  PUSH_REAL(0);
}

// One item of a prototype pattern.
void pattern_item() {
  if (CH == '?') {
    output_item();
  } else if (CH == '`') {
    NEXTCH();
    if (expr_ok()) PUSH_REAL(3);
  } else if (expr_ok()) {
    PUSH_REAL(1);
  }
}

// {n, e} {n, e} ...: pushes each field number and value; the number of groups.
int field_pairs() {
  int groups = 0;
  while (CH == '{') {
    NEXTCH();
    if (!expr_ok() || !comma_ok()) return groups;
    if (!expr_ok()) return groups;
    if (CH != '}') {
      COMPILER_ERR("Должна идти \"}\""_866);
      return groups;
    }
    NEXTCH();
    ++groups;
    // The comma between groups is optional.
    if (CH == ',') NEXTCH();
  }
  return groups;
}

// Items of a prototype pattern after the name; the number of items.
int prototype_items(int proto) {
  int items = 0;
  // Piece 1 is the name, which the caller has already passed and adds to the count itself.
  int piece = 2;
  while (!at_statement_end()) {
    pattern_item();
    if (failed()) return items;
    ++items;
    if (!next_piece(proto, piece)) break;
  }
  return items;
}

// The code must not be empty. "#" and codes starting with '*' pass without a lookup, as do "=" to
// "====" and "=1" to "=9" on the credit side only. "@code" must name an account that has
// subaccounts, and any other code one that has none. Errors are reported through COMPILER_ERR, so
// the caller tests failed().
void check_posting_account(const std::string& code, bool debit) {
  if (code == "#" || code[0] == '*') return;
  if (!debit && (code == "=" || code == "==" || code == "===" || code == "====" ||
                 (code.size() == 2 && code[0] == '=' && code[1] >= '1' && code[1] <= '9')))
    return;
  if (code[0] == '@') {
    std::string a = code.substr(1);
    account::ACNTTYPE* acc = find_account(a);
    if (!acc) {
      COMPILER_ERR(std::string(" Отсутствует указанный в @-обpащении счет "_866) + a);
    } else if (is_subaccount(acc)) {
      COMPILER_ERR(std::string(" В @-обpащении указан не счет, а субсчет "_866) + a);
    } else if (subaccount_count(acc) == 0) {
      COMPILER_ERR(std::string(" В @-обpащении указан не имеющий субсчетов счет "_866) + a);
    }
    return;
  }
  account::ACNTTYPE* acc = find_account(code);
  if (!acc) {
    COMPILER_ERR(std::string(debit ? std::string_view(" Отсутствует дебетуемый счет "_866)
                                   : std::string_view(" Отсутствует кpедитуемый счет "_866)) +
                 code);
  } else if (subaccount_count(acc) > 0) {
    COMPILER_ERR(std::string(debit ? std::string_view("Дебетуемый счет "_866) : std::string_view("Кpедитуемый счет "_866)) + code +
                 std::string(" состоит из субсчетов"_866));
  }
}

// Returns a copy because LEXEM is shared: reading the credit account overwrites it while the debit
// code is still needed.
std::string posting_word() {
  GETNONBLANK();
  GETLEXEM();
  if (LEXEM.empty()) COMPILER_ERR(" Должно идти имя счета"_866);
  return LEXEM.str();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Assignment and the structured statements

void compile_assignment() {
  char c1, c2;
  if (!variable_name(c1, c2)) return;
  NEXTCH();  // over the name
  NEXTCH();  // over the '=', which is not verified
  if (!expr_ok()) return;
  SET_VAR(c1, c2);
  if (c1 == '$') COMP_OUTSUMMA_FLAG = true;
  last_set_c1 = c1;
  last_set_c2 = c2;
}

// Opens a block and jumps to label 'e' of branch 1 when the condition is false; the next ELSEIF,
// ELSE or ENDIF places that label.
void compile_if() {
  NEXTCHN(2);
  if (!colouring()) {
    if (IF_STACK >= MAXNEST) {
      COMPILER_ERR(" Слишком глубоко вложенный IF"_866);
      return;
    }
    ++IF_STACK;
    IfEntry& e = if_entries[IF_STACK];
    // The counter belongs to the depth and is not reset by ENDIF, so two IFs in a row at depth 1
    // get different labels, such as "eB 1 1" and "eC 1 1".
    ++e.COUNTER;
    e.BRANCH = 1;
    e.FORDEPTH = FOR_STACK;
    e.WHILEDEPTH = WHILE_STACK;
  }
  if (!expr_ok()) return;
  const IfEntry& e = current_if();
  jump_when_false(label('e', e.COUNTER, IF_STACK, 1));
  split_after_condition();
}

void compile_else() {
  const bool elseif = ISKEYWORD("ELSEIF");
  if (!elseif) {
    // Index, counted from 0, of the character after the four letters of ELSE. It must be a blank
    // or lie past the end of the line, so "ELSEX" is refused.
    std::size_t after = static_cast<std::size_t>(COMP_POS - 1) + 4;
    if (after < SOURCE.size() && SOURCE[after] != ' ') {
      COMPILER_ERR("Должно идти ELSEIF или ELSE"_866);
      return;
    }
  }
  NEXTCHN(elseif ? 6 : 4);
  if (!check_if_continues()) return;
  IfEntry& e = current_if();
  // The finished branch first jumps to the common end 'd', and only then comes the 'e' label for a
  // false condition. In the other order a false condition would run into the jump and skip the new
  // branch.
  emit_named(cmd::GOTO, label('d', e.COUNTER, IF_STACK));
  emit_named(cmd::NOP, label('e', e.COUNTER, IF_STACK, e.BRANCH));
  if (elseif) {
    if (!expr_ok()) return;
    // Raised only after the previous branch's label has been placed, so the new jump gets a target
    // of its own: after IF, the first ELSEIF jumps to branch 2.
    ++e.BRANCH;
    jump_when_false(label('e', e.COUNTER, IF_STACK, e.BRANCH));
  } else {
    e.BRANCH = -1;
  }
  split_after_condition();
}

void compile_endif() {
  NEXTCHN(5);
  if (colouring()) return;
  if (IF_STACK == 0) {
    COMPILER_ERR(" Еще не было IF"_866);
    return;
  }
  const IfEntry& e = if_entries[IF_STACK];
  if (e.FORDEPTH != FOR_STACK) {
    COMPILER_ERR(" Пеpекpытие тел FOR и IF"_866);
    return;
  }
  if (e.WHILEDEPTH != WHILE_STACK) {
    COMPILER_ERR(" Пеpекpытие тел WHILE и IF"_866);
    return;
  }
  // A plain IF (branch 1) needs only its 'e' label, as nothing jumped to 'd'. After ELSE (-1) the
  // last 'e' is already placed and only 'd' is due. After an ELSEIF without ELSE (branch 2 or
  // more) both are needed.
  if (e.BRANCH != -1) emit_named(cmd::NOP, label('e', e.COUNTER, IF_STACK, e.BRANCH));
  if (e.BRANCH != 1) emit_named(cmd::NOP, label('d', e.COUNTER, IF_STACK));
  --IF_STACK;
}

void compile_while() {
  NEXTCHN(5);
  // While colouring, a local entry takes the writes and the real stack stays untouched.
  WhileEntry scratch;
  WhileEntry* e = &scratch;
  if (!colouring()) {
    if (WHILE_STACK >= MAXNEST) {
      COMPILER_ERR(" Слишком глубоко вложенный WHILE"_866);
      return;
    }
    ++WHILE_STACK;
    e = &while_entries[WHILE_STACK];
    ++e->COUNTER;
    e->IFDEPTH = IF_STACK;
    e->FORDEPTH = FOR_STACK;
  }
  // The 'w' label stands before the condition, so the jump from ENDWHILE evaluates it again on
  // every pass. 'h' is the exit label.
  emit_named(cmd::NOP, label('w', e->COUNTER, WHILE_STACK));
  if (!expr_ok()) return;
  jump_when_false(label('h', e->COUNTER, WHILE_STACK));
  split_after_condition();
}

void compile_endwhile() {
  NEXTCHN(8);
  if (colouring()) return;
  if (WHILE_STACK == 0) {
    COMPILER_ERR(" Еще не было WHILE"_866);
    return;
  }
  const WhileEntry& e = while_entries[WHILE_STACK];
  if (e.IFDEPTH != IF_STACK) {
    COMPILER_ERR(" Пеpекpытие тел WHILE и IF"_866);
    return;
  }
  if (e.FORDEPTH != FOR_STACK) {
    COMPILER_ERR(" Пеpекpытие тел WHILE и FOR"_866);
    return;
  }
  // The jump back must come before the exit label, or leaving the loop would start it again.
  emit_named(cmd::GOTO, label('w', e.COUNTER, WHILE_STACK));
  emit_named(cmd::NOP, label('h', e.COUNTER, WHILE_STACK));
  --WHILE_STACK;
}

void compile_for() {
  NEXTCHN(3);
  if (!colouring() && FOR_STACK >= MAXNEST) {
    COMPILER_ERR(" Слишком глубоко вложенный FOR"_866);
    return;
  }
  // Compiled ahead of the 'f' label, so the start value is set once. The block is pushed only
  // after TO or DOWNTO is found, so an error up to there leaves FOR_STACK unchanged.
  compile_assignment();
  if (failed()) return;
  std::uint8_t direction;
  if (ISKEYWORD("TO")) {
    direction = 1;
    NEXTCHN(2);
  } else if (ISKEYWORD("DOWNTO")) {
    direction = 2;
    NEXTCHN(6);
  } else {
    COMPILER_ERR(" Должно идти TO или DOWNTO"_866);
    return;
  }
  ForEntry scratch;
  ForEntry* e = &scratch;
  if (!colouring()) {
    ++FOR_STACK;
    e = &for_entries[FOR_STACK];
    ++e->COUNTER;
    e->IFDEPTH = IF_STACK;
    e->WHILEDEPTH = WHILE_STACK;
  }
  // Kept in the entry because assignments in the loop body overwrite last_set_c1 and last_set_c2
  // before ENDFOR needs the variable.
  e->C1 = last_set_c1;
  e->C2 = last_set_c2;
  e->DIRECTION = direction;
  // The limit is compiled after this label, so each pass evaluates it again.
  emit_named(cmd::NOP, label('f', e->COUNTER, FOR_STACK));
  if (!expr_ok()) return;
  PCMD_TYPE p = emit(cmd::CMP_GOTO);
  p->C1 = e->C1;
  p->C2 = e->C2;
  p->NAME = label('r', e->COUNTER, FOR_STACK);
  p->MODE = direction;
  split_after_condition();
}

void compile_endfor() {
  NEXTCHN(6);
  if (colouring()) return;
  if (FOR_STACK == 0) {
    COMPILER_ERR(" Еще не было FOR"_866);
    return;
  }
  const ForEntry& e = for_entries[FOR_STACK];
  if (e.IFDEPTH != IF_STACK) {
    COMPILER_ERR(" Пеpекpытие тел FOR и IF"_866);
    return;
  }
  if (e.WHILEDEPTH != WHILE_STACK) {
    COMPILER_ERR(" Пеpекpытие тел FOR и WHILE"_866);
    return;
  }
  // Carries the variable and direction saved by FOR and goes back to 'f', where the limit is
  // tested. The exit label 'r' follows it.
  PCMD_TYPE p = emit(cmd::INC_GOTO);
  p->C1 = e.C1;
  p->C2 = e.C2;
  p->NAME = label('f', e.COUNTER, FOR_STACK);
  p->MODE = e.DIRECTION;
  emit_named(cmd::NOP, label('r', e.COUNTER, FOR_STACK));
  --FOR_STACK;
}

// Reports one open block at most, in the fixed order IF, FOR, WHILE, whichever was opened last.
void check_open_blocks() {
  if (IF_STACK > 0) {
    COMPILER_ERR("Тpебуется ENDIF чтобы завеpшить IF"_866);
  } else if (FOR_STACK > 0) {
    COMPILER_ERR("Тpебуется ENDFOR чтобы завеpшить FOR"_866);
  } else if (WHILE_STACK > 0) {
    COMPILER_ERR("Тpебуется ENDWHILE чтобы завеpшить WHILE"_866);
  }
}

// ---------------------------------------------------------------------------------------------
// Account loops and postings

void compile_account_loop() {
  GETCH();  // over '#'
  const std::int16_t start = COMP_POS;
  std::string code;
  while (CH != ' ' && CH != END_OF_LINE && CH != ',' && CH != ']') {
    code += CH;
    GETCH();
  }
  GETNONBLANK();
  if (code.empty()) {
    emit_named(cmd::LOOP, "");
    return;
  }
  account::ACNTTYPE* acc = nullptr;
  if (code[0] != '*') {
    // The lookup uses at most the first 10 characters, while messages and the command's NAME take
    // the code as written.
    acc = find_account(STR10(code).view());
    if (!acc) {
      COMPILER_ERR(std::string(" Упомянутый в цикле счет "_866) + code + std::string(" отсутствует"_866));
    } else if (is_subaccount(acc)) {
      COMPILER_ERR(std::string(" В цикле упомянут не счет, а субсчет "_866) + code);
    } else if (subaccount_count(acc) == 0) {
      COMPILER_ERR(std::string(" Упомянутый в цикле счет "_866) + code + std::string(" не имеет субсчетов"_866));
    }
    if (failed()) {
      // Reading has already passed the code, so the error mark is moved back to its first
      // character.
      COMP_ERR_POS = start;
      return;
    }
  }
  auto loop = [&](std::uint8_t mode) {
    PCMD_TYPE p = emit(cmd::LOOP);
    p->NAME = code;
    p->ACCOUNT = acc;
    p->MODE = mode;
  };
  if (at_statement_end()) {
    loop(0);
    return;
  }
  if (!ISKEYWORD("SORT")) {
    COMPILER_ERR(" Должно идти SORT"_866);
    return;
  }
  NEXTCHN(4);
  // The keys go to the hidden array '>', the subaccounts' codes to '?', counted by N:; then
  // '@' receives the order of the keys, and the loop visits the subaccounts in that order.
  PUSH_REAL(0);
  // N: starts at 0 and is raised before each store, so three subaccounts fill places 1, 2 and 3 of
  // both arrays in step.
  SET_VAR('N', ':');
  loop(0);
  PUSH_VAR('N', ':');
  PUSH_REAL(1);
  DO_OP('+');
  SET_VAR('N', ':');
  PUSH_VAR('N', ':');
  if (!expr_ok()) return;
  ALLOC_PUTARR('>');
  DO_OP(cmd::POP_STACK);
  PUSH_VAR('N', ':');
  PUSH_ACNT("#", nullptr);
  PUSH_FUN('N', '1', 17);
  ALLOC_PUTARR('?');
  DO_OP(cmd::POP_STACK);
  // Ends the gathering pass; the sort has to wait until all keys are stored.
  emit_named(cmd::LOOP, "");
  proc_array('>', '@', 1);
  proc_array(' ', ' ', 2);
  // Mode 1 marks the sorted visit. This loop stays open for the statements that follow.
  loop(1);
}

void compile_posting() {
  NEXTCH();  // over the posting mark
  std::string debit = posting_word();
  if (failed()) return;
  check_posting_account(debit, true);
  if (failed()) return;
  std::string credit = posting_word();
  if (failed()) return;
  check_posting_account(credit, false);
  if (failed()) return;
  GETNONBLANK();
  // The bracket is only checked, not passed, because expr_ok reads it as part of the amount.
  if (CH != '(') {
    COMPILER_ERR(" Должна идти ("_866);
    return;
  }
  PUSH_LITERAL(debit);
  PUSH_LITERAL(credit);
  if (expr_ok()) DO_OP(cmd::POSTING);
}

// ---------------------------------------------------------------------------------------------
// Facts

void compile_fact() {
  NEXTCHN(4);
  if (CH == END_OF_LINE) {
    COMPILER_ERR("Должно идти выpажение"_866);
    return;
  }
  int proto = find_prototype();
  if (proto == 0) {
    COMPILER_ERR("Несоответствие факта пpототипу"_866);
    return;
  }
  std::string_view name = facts::proto_piece(proto, 1);
  PUSH_LITERAL(name);
  skip_chars(name.size());
  int values = 0;
  int piece = 2;
  while (!at_statement_end()) {
    if (!expr_ok()) return;
    ++values;
    if (!next_piece(proto, piece)) break;
  }
  // The loop also ends when next_piece has reported a mismatch, and then FACT must not be emitted.
  if (failed()) return;
  // The count includes the name: "ta 5, 7" pushes "ta", 5, 7 and then 3.
  PUSH_REAL(values + 1);
  DO_OP(cmd::FACT);
}

// Compiles the operand in one of four forms: field groups, a list of '?' items, a prototype name
// with field groups, or a prototype pattern. Both forms with braces push the group count and then
// 333, while the other two end with the item count.
void compile_search(unsigned char code, int keyword_length) {
  NEXTCHN(keyword_length);
  if (CH == END_OF_LINE) {
    COMPILER_ERR("Должно идти описание искомого"_866);
    return;
  }
  if (CH == '{') {
    int groups = field_pairs();
    if (failed()) return;
    PUSH_REAL(groups);
    PUSH_REAL(333);
    DO_OP(code);
    return;
  }
  if (CH == '?') {
    int items = 0;
    for (;;) {
      // The first item is known to start with '?'; the test is for those after a comma, so "?A, 5"
      // is refused.
      if (CH != '?') {
        COMPILER_ERR("должно идти имя пеpеменной или \"?\""_866);
        return;
      }
      output_item();
      if (failed()) return;
      ++items;
      if (CH != ',') break;
      NEXTCH();
    }
    PUSH_REAL(items);
    DO_OP(code);
    return;
  }
  int proto = find_prototype();
  if (proto == 0) {
    COMPILER_ERR("Несоответствие опеpатоpа пpототипу"_866);
    return;
  }
  std::string_view name = facts::proto_piece(proto, 1);
  skip_chars(name.size());
  if (CH == '{') {
    // The name is passed as if it were the group {1, name}: "ta {2, 5}" pushes 1, "ta", 2, 5, then
    // 2 groups and 333.
    PUSH_REAL(1);
    PUSH_LITERAL(name);
    int groups = field_pairs();
    if (failed()) return;
    PUSH_REAL(groups + 1);
    PUSH_REAL(333);
    DO_OP(code);
    return;
  }
  PUSH_LITERAL(name);
  // The name counts as an item of mode 1: "ta ?A, 5" pushes "ta", 1, "A?", 0, 5, 1 and then the
  // count 3.
  PUSH_REAL(1);
  int items = prototype_items(proto);
  if (failed()) return;
  PUSH_REAL(items + 1);
  DO_OP(code);
}

void compile_rewind() {
  NEXTCHN(6);
  if (ISKEYWORD("FACTS")) {
    NEXTCHN(5);
    if (at_statement_end()) {
      DO_OP(cmd::REWIND_FACTS);
    } else if (ISKEYWORD("RANGE")) {
      NEXTCHN(5);
      // The chain stops at the first failure, so the command is emitted only when both bounds have
      // compiled.
      if (expr_ok() && separator("Должнa идти \",\""_866) && expr_ok()) DO_OP(cmd::REWIND_RANGE);
    } else {
      COMPILER_ERR("Должен идти RANGE или конец стpоки"_866);
    }
  } else if (ISKEYWORD("BUFFER")) {
    NEXTCHN(6);
    DO_OP(cmd::REWIND_BUFFER);
  } else {
    COMPILER_ERR("Должно идти FACTS или BUFFER"_866);
  }
}

// ---------------------------------------------------------------------------------------------
// Arrays

void compile_sort() {
  NEXTCHN(4);
  if (ISKEYWORD("BUFFER")) {
    NEXTCHN(6);
    if (expr_ok()) DO_OP(cmd::SORT_BUFFER);
  } else if (ISKEYWORD("ARRAY")) {
    NEXTCHN(5);
    char x = array_letter();
    if (!x) return;
    // A blank second letter means that no second array was given.
    char y = ' ';
    if (CH == ',') {
      NEXTCH();
      y = array_letter();
      if (!y) return;
      // Both letters are already upper-cased, so "a, A" is refused as well.
      if (y == x) {
        COMPILER_ERR(" Имя втоpого массива не должно совпадать с именем пеpвого"_866);
        return;
      }
    }
    proc_array(x, y, 1);
  } else {
    COMPILER_ERR("Должно идти BUFFER или ARRAY"_866);
  }
}

namespace {
// LSOLVE and INVERTM: array letters (for LSOLVE all different) pushed as texts, then the size.
void matrix_statement(int keyword_length, int letters, bool distinct, unsigned char code) {
  NEXTCHN(keyword_length);
  std::string names;
  for (int i = 0; i < letters; ++i) {
    if (i > 0 && !comma_ok()) return;
    char x = array_letter();
    if (!x) return;
    if (distinct && names.find(x) != std::string::npos) {
      COMPILER_ERR("Имена массивов не должны совпадать"_866);
      return;
    }
    names += x;
  }
  // Nothing is pushed until all letters have been accepted. "LSOLVE A, B, C, 3" pushes "A", "B",
  // "C" and 3.
  for (char x : names) PUSH_LITERAL(std::string(1, x));
  if (comma_ok() && expr_ok()) DO_OP(code);
}
}  // namespace

void compile_lsolve() { matrix_statement(6, 3, true, cmd::LSOLVE); }
void compile_invertm() { matrix_statement(7, 2, false, cmd::INVERTM); }

// Each item emits its own command as it is read, so those before a faulty item are already
// emitted. A comma at the end is an error, because another item must follow it.
void compile_array() {
  NEXTCHN(5);
  for (;;) {
    if (CH == '%') {
      proc_array('%', ' ', 3);
      NEXTCH();
    } else {
      char x = array_letter();
      if (!x) return;
      proc_array(x, ' ', 0);
    }
    if (CH != ',') return;
    NEXTCH();
  }
}

}  // namespace tov::compunew
