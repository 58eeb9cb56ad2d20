// The statement dispatcher: how each line of a form is split into statements and which rule
// compiles each; the simple statements (jumps, labels, files, images, sections, text lines).
#include <string>

#include "base/cp866.h"
#include "forms/compunew.h"
#include "forms/compunit.h"

namespace tov::compunit {

namespace {

using compunew::FOR_STACK;
using compunew::IF_STACK;
using compunew::WHILE_STACK;

constexpr unsigned char POSTING_MARK = 0xB1;  // the posting statement's character

bool at_statement_end() { return CH == END_OF_LINE || CH == ';'; }

// Moves the scanner past the end of the line: the statement took the rest of it.
void take_rest_of_line() {
  // Standing on the last character lets GETCH step past it, so COMPILE_SOURCE finds no ';' and
  // ends the line.
  COMP_POS = static_cast<std::int16_t>(SOURCE.size());
  GETCH();
}

// A label name: the run up to a blank, the end, ',', ']' or ';', cut to 10 characters.
std::string label_name() {
  // Jumps and labels both read their names here, so a long name still meets its label:
  // CALCULATION1 becomes CALCULATIO in both places. Names must therefore differ within their first
  // 10 characters.
  std::string name;
  while (CH != ' ' && CH != END_OF_LINE && CH != ',' && CH != ']' && CH != ';') {
    name += CH;
    GETCH();
  }
  GETNONBLANK();
  return name.substr(0, 10);
}

void compile_jump(unsigned char code, int keyword_length) {
  NEXTCHN(keyword_length);
  emit_named(code, label_name());
}

void compile_label() {
  NEXTCH();  // over ':'
  emit_named(cmd::NOP, label_name());
}

void compile_error_statement() {
  // COMP_POS counts from 1, so COMP_POS - 1 is the index of the E. With ERROR at column 3 this
  // gives 2 + 5 = 7, the index right after the word. The text is taken raw from SOURCE, so a ';'
  // in it belongs to the message.
  const std::size_t after = static_cast<std::size_t>(COMP_POS - 1) + 5;  // right after ERROR
  std::string_view text = after < SOURCE.size() ? SOURCE.view().substr(after) : std::string_view();
  emit_text(cmd::ERROR, text);
  take_rest_of_line();
}

// DELETEOBSOLETE e1, e2.
void compile_deleteobsolete() {
  NEXTCHN(14);
  if (expr_ok() && comma_ok() && expr_ok()) DO_OP(cmd::DELETEOBSOLETE);
}

// An image statement: the image's letter, then a fixed number of values.
void compile_image(int keyword_length, int values, unsigned char code) {
  NEXTCHN(keyword_length);
  if (!ISLETTER(CH)) {
    COMPILER_ERR(array_letter_expected());
    return;
  }
  // The letter is pushed first as a one-character literal, ahead of the values: MAKEPNG with 3
  // values has 4 operands in all.
  PUSH_LITERAL(std::string(1, upcase_latin(CH)));
  NEXTCH();
  for (int i = 0; i < values; ++i)
    if (!comma_ok() || !expr_ok()) return;
  DO_OP(code);
}

// PRINTSTR e, PRINTSTR e TO [>|>>] FILE f.
void compile_printstr() {
  NEXTCHN(8);
  if (!expr_ok()) return;
  if (at_statement_end()) {
    DO_OP(cmd::PRINTSTR);
    return;
  }
  if (!ISKEYWORD("TO")) {
    COMPILER_ERR("После PRINTSTR s может следовать только ТО"_866);
    return;
  }
  NEXTCHN(2);
  // TO alone and TO >> both append; only a single > switches to rewriting. CHN, the character
  // after CH, tells the two marks apart.
  unsigned char code = cmd::PRINTSTR_APPEND;
  if (CH == '>') {
    if (CHN == '>') {
      GETCH();
    } else {
      code = cmd::PRINTSTR_REWRITE;
    }
    NEXTCH();
  }
  if (!ISKEYWORD("FILE")) {
    COMPILER_ERR("После TO или > или >> должно следовать FILE"_866);
    return;
  }
  NEXTCHN(4);
  if (expr_ok()) DO_OP(code);
}

void compile_renamefile() {
  NEXTCHN(10);
  if (!expr_ok()) return;
  if (!ISKEYWORD("TO")) {
    COMPILER_ERR("После RENAMEFILE s должно следовать TO"_866);
    return;
  }
  NEXTCHN(2);
  if (expr_ok()) DO_OP(cmd::RENAMEF);
}

// A file statement of one expression.
void compile_file_statement(int keyword_length, unsigned char code) {
  NEXTCHN(keyword_length);
  if (expr_ok()) DO_OP(code);
}

// Ends the current list with a section mark and starts the section's own list.
void start_section(PCMD_TYPE& section) {
  // The closing mark has to go in while LCP still points into the old list. After that, head is
  // both the start of the section and LCP, so the commands that follow join the new list.
  DO_OP(cmd::SECTION);
  PCMD_TYPE head = ALLOC_CMD();
  head->CODE = cmd::SECTION;
  STORE_LINE(head);
  section = head;
  LCP = head;
  PROLOG_FLAG = false;
}

// PROLOG stays in the current command list, unlike the other sections, which begin lists of their
// own. It must come before any statement that sets XSTM_FLAG; text lines and '*' lines do not set
// it and may precede it.
void compile_prolog() {
  if (EVERYDAY_PROG || EVERY_DEBET_PROG || EPILOG_PROG) {
    COMPILER_ERR(" Раздел PROLOG должен быть самым пеpвым pазделом"_866);
  } else if (XSTM_FLAG) {
    COMPILER_ERR(" Пеpед pазделом PROLOG есть опеpатоpы"_866);
  } else if (PROLOG_FLAG) {
    COMPILER_ERR(" Раздел PROLOG уже был объявлен в этой фоpме"_866);
  } else {
    DO_OP(cmd::SECTION);
    PROLOG_FLAG = true;
    NEXTCHN(6);
  }
}

// Picks a section pointer by the word after EVERY, then applies the same two checks to it: the
// section must be new, and PROLOG or another EVERY section must have been declared. A non-null
// pointer is itself the record that its section exists.
void compile_every() {
  NEXTCHN(5);
  GETLEXEM();
  std::string word;
  for (char c : LEXEM.view()) word += upcase_latin(c);
  PCMD_TYPE* section = nullptr;
  std::string_view again;
  if (word == "DAY") {
    section = &EVERYDAY_PROG;
    again = " Раздел EVERYDAY уже был объявлен в этой фоpме"_866;
  } else if (word == "DEBET") {
    section = &EVERY_DEBET_PROG;
    again = " Раздел EVERYDEBET уже был объявлен в этой фоpме"_866;
  } else if (word == "OPERATION") {
    section = &EVERY_OP_PROG;
    again = " Раздел EVERYOP уже был объявлен в этой фоpме"_866;
  } else {
    COMPILER_ERR(" Должно идти DAY или DEBET или OPERATION"_866);
    COMP_ERR_POS = 6;
    return;
  }
  if (*section) {
    COMPILER_ERR(again);
  } else if (!PROLOG_FLAG && !EVERYDAY_PROG && !EVERY_DEBET_PROG && !EVERY_OP_PROG) {
    COMPILER_ERR(" Еще не был объявлен pаздел PROLOG"_866);
  } else {
    start_section(*section);
  }
}

// With NOT_FOR_COLOR set, an EVERY DAY or EVERY DEBET section must come first; EVERY OPERATION
// alone does not count.
void compile_epilog() {
  if (EPILOG_PROG) {
    COMPILER_ERR(" Раздел EPILOG уже был объявлен в этой фоpме"_866);
  } else if (NOT_FOR_COLOR && !EVERYDAY_PROG && !EVERY_DEBET_PROG) {
    COMPILER_ERR(" Еще не были объявлены pазделы EVERYDAY или EVERYDEBET"_866);
  } else {
    start_section(EPILOG_PROG);
    NEXTCHN(6);
  }
}

// A heading recognised at column 1 only.
bool heading(std::string_view word) {
  // Compares only a prefix, so EVERYDAY matches EVERY. Once a statement has been compiled, column
  // 1 is blanked, so a heading cannot follow a ';'.
  if (SOURCE.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (upcase_latin(SOURCE[i]) != word[i]) return false;
  return true;
}

bool special_comment() {
  struct Mark {
    const char* text;
    unsigned char code;
  };
  static constexpr Mark MARKS[] = {{"*,on", cmd::COMMA_ON},   {"*,off", cmd::COMMA_OFF},
                                   {"*.on", cmd::CENTS_ON},   {"*.off", cmd::CENTS_OFF},
                                   {"*.,df", cmd::INTERNAL2}};
  for (const Mark& m : MARKS) {
    if (SOURCE.view().starts_with(m.text)) {
      DO_OP(m.code);
      return true;
    }
  }
  return false;
}

void compile_text_line(READONLYTYPE readonly) {
  if (readonly == REPORT_FORM || is_redirection_line(SOURCE.view())) emit_text(cmd::PRINT, SOURCE.view());
}

// '!' [condition [statement]]: the lines up to the next '!' line, or the statement alone, run
// only when the condition holds.
void compile_conditional_line() {
  if (NOT_FOR_COLOR) {
    if (IF_STACK > 0) {
      COMPILER_ERR(" Диpектива \"!\" запpещена внутpи IF"_866);
      return;
    }
    if (FOR_STACK > 0) {
      COMPILER_ERR(" Диpектива \"!\" запpещена внутpи FOR"_866);
      return;
    }
    if (WHILE_STACK > 0) {
      COMPILER_ERR(" Диpектива \"!\" запpещена внутpи WHILE"_866);
      return;
    }
  }
  DO_OP(cmd::IF);
  NEXTCH();
  if (CH == END_OF_LINE) return;
  if (!expr_ok()) return;
  DO_OP(cmd::NEXTIF);
  if (CH == END_OF_LINE) return;
  // Blanking instead of cutting keeps the remaining characters in their columns. COMP_POS - 1 is
  // the index of CH, so the first character of the statement survives.
  for (int i = 0; i < COMP_POS - 1; ++i) SOURCE.set_char(static_cast<std::size_t>(i), ' ');
  GET_SOURCE();
  PCMD_TYPE before = LCP;
  // Index 2 makes a second '!' on the line an error, and COEFFICIENT_FILE keeps ordinary text from
  // being printed. The further IF ends the condition after this statement; if nothing was emitted,
  // LCP has not moved and the condition stays open for the lines below.
  COMPILE_SOURCE(COEFFICIENT_FILE, 2);
  if (!failed() && LCP != before) DO_OP(cmd::IF);
}

// The function takes no arguments, so entries that need parameters wrap the call in a lambda
// without captures. The length passed there must equal the length of the word, because NEXTCHN
// uses it to step over the keyword.
struct Keyword {
  const char* word;
  void (*compile)();
};

// Statements recognised at the first non-blank character before the section headings.
const Keyword FIRST_KEYWORDS[] = {
    {"STOP", [] { NEXTCHN(4); DO_OP(cmd::STOP); }},
    {"DELETEOBSOLETE", compile_deleteobsolete},
    {"MAKEPNG", [] { compile_image(7, 3, cmd::MAKEPNG); }},
    {"DRAWBAR", [] { compile_image(7, 7, cmd::DRAWBAR); }},
    {"DRAWLINE", [] { compile_image(8, 7, cmd::DRAWLINE); }},
    {"DRAWTXT", [] { compile_image(7, 7, cmd::DRAWTXT); }},
    {"DRAWPIXEL", [] { compile_image(9, 5, cmd::DRAWPIXEL); }},
    {"DRAWARC", [] { compile_image(7, 10, cmd::DRAWARC); }},
    {"FILLAREA", [] { compile_image(8, 5, cmd::FILLAREA); }},
    {"INSERTIMAGE", [] { compile_image(11, 4, cmd::INSERTIMAGE); }},
    {"RETURN", [] { NEXTCHN(6); DO_OP(cmd::RETURN); }},
    {"GOTO", [] { compile_jump(cmd::GOTO, 4); }},
    {"CALL", [] { compile_jump(cmd::CALL, 4); }},
    {"ERROR", compile_error_statement},
};

// Statements recognised at the first non-blank character after the section headings.
const Keyword LATER_KEYWORDS[] = {
    {"FACT", compunew::compile_fact},
    {"SEARCH", [] { compunew::compile_search(cmd::SEARCH, 6); }},
    {"SELECT", [] { compunew::compile_search(cmd::SELECT, 6); }},
    {"TOTAL", [] { compunew::compile_search(cmd::TOTAL, 5); }},
    {"NEWS", [] { compunew::compile_search(cmd::NEWS, 4); }},
    {"ERASE", [] { compunew::compile_search(cmd::ERASE, 5); }},
    {"NERASE", [] { compunew::compile_search(cmd::NERASE, 6); }},
    {"REWIND", compunew::compile_rewind},
    {"SORT", compunew::compile_sort},
    {"LSOLVE", compunew::compile_lsolve},
    {"INVERTM", compunew::compile_invertm},
    {"IF", compunew::compile_if},
    {"ELSE", compunew::compile_else},
    {"ENDIF", compunew::compile_endif},
    {"FOR", compunew::compile_for},
    {"ENDFOR", compunew::compile_endfor},
    {"WHILE", compunew::compile_while},
    {"ENDWHILE", compunew::compile_endwhile},
    {"ARRAY", compunew::compile_array},
    {"\xB1", compunew::compile_posting},
    {"PRINTSTR", compile_printstr},
    {"RENAMEFILE", compile_renamefile},
    {"DELETEFILE", [] { compile_file_statement(10, cmd::DELETEF); }},
    {"LOADDIR", [] { compile_file_statement(7, cmd::LOADDIR); }},
    {"LOADTXT", [] { compile_file_statement(7, cmd::LOADTXT); }},
    {"LOADBIN", [] { compile_file_statement(7, cmd::LOADBIN); }},
};

// Runs the first word in table order that matches. XSTM_FLAG is set before compiling, so even a
// statement that fails counts as preceding PROLOG. True means recognised, not compiled without
// error; COMPILE_SOURCE checks failed() for that.
template <std::size_t N>
bool keyword_statement(const Keyword (&table)[N]) {
  for (const Keyword& k : table) {
    if (ISKEYWORD(k.word)) {
      XSTM_FLAG = true;
      k.compile();
      return true;
    }
  }
  return false;
}

// Compiles one statement at the scanner; false when the statement took the rest of the line.
bool compile_statement(READONLYTYPE readonly, int index) {
  if (CH1 == '!') {
    if (index > 1) {
      COMPILER_ERR(" Диpектива \"!\" должна быть пеpвой и единственной в стpоке"_866);
    } else {
      XSTM_FLAG = true;
      compile_conditional_line();
    }
    return false;
  }
  if (CH1 == '?') {
    XSTM_FLAG = true;
    QUESTION();
    return false;
  }
  // Tested before the keyword tables because a variable name may spell a keyword: in IF=1 the
  // third character is '=', so this is an assignment and not a condition.
  if ((ISLETTER(CH1) || CH1 == '$') && (CH2 == '=' || CH3 == '=')) {
    XSTM_FLAG = true;
    compunew::compile_assignment();
    return true;
  }
  if (CH1 == '#' || CH1 == ':' || CH1 == '[') {
    XSTM_FLAG = true;
    if (CH1 == '#') {
      compunew::compile_account_loop();
    } else if (CH1 == ':') {
      compile_label();
    } else if (expr_ok()) {
      DO_OP(cmd::POP_STACK);
    }
    return true;
  }
  if (keyword_statement(FIRST_KEYWORDS)) return true;
  if (heading("EVERY")) {
    compile_every();
    return true;
  }
  if (heading("PROLOG")) {
    compile_prolog();
    return true;
  }
  if (heading("EPILOG")) {
    compile_epilog();
    return true;
  }
  if (keyword_statement(LATER_KEYWORDS)) return true;
  if (SOURCE.size() > 0 && SOURCE[0] == '*') {
    special_comment();
    return true;
  }
  compile_text_line(readonly);
  return true;
}

}  // namespace

// Compiles the statements of SOURCE one after another, blanking each finished one in place and
// scanning the line again, so SOURCE is changed. It stops on an error, after a statement that took
// the whole line, or when only blanks remain. index numbers the first statement, which tells '!'
// whether it opens the line.
void COMPILE_SOURCE(READONLYTYPE readonly, int index) {
  for (int i = index;; ++i) {
    COMP_ERR.clear();
    compunew::split_pos = 0;
    bool goes_on = compile_statement(readonly, i);
    if (failed() || !goes_on) return;
    int last_blanked;  // the statement's columns, blanked before the next statement is read
    // A split_pos above 0 is the column, counted from 1, that the next statement starts at without
    // a ';', so it must survive: 5 blanks columns 1 to 4. A ';' is blanked along with its
    // statement: in A=1;B=2 COMP_POS is 4, and B at column 5 remains.
    if (compunew::split_pos > 0) {
      last_blanked = compunew::split_pos - 1;
    } else if (CH == ';') {
      last_blanked = COMP_POS;
    } else {
      return;
    }
    compunew::split_pos = 0;
    bool rest = false;
    for (int c = 0; c < static_cast<int>(SOURCE.size()); ++c) {
      if (c < last_blanked) SOURCE.set_char(static_cast<std::size_t>(c), ' ');
      else if (SOURCE[static_cast<std::size_t>(c)] != ' ') rest = true;
    }
    if (!rest) return;
    GET_SOURCE();
    // Text after the first statement is no longer printed as a report line, unless it ends in a
    // redirection.
    readonly = COEFFICIENT_FILE;
  }
}

bool is_redirection_line(std::string_view line) {
  std::size_t at = line.rfind('>');
  if (at == std::string_view::npos) return false;
  std::string_view t = line.substr(at + 1);
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.size() <= 5) return false;
  for (std::size_t i = 0; i < 5; ++i)
    if (upcase_latin(t[i]) != "FILE "[i]) return false;
  // Six characters leave room for a one-letter name only, as in FILE A. Longer text must end in a
  // two-character name with nothing but blanks between it and FILE, so FILE A1 passes and FILE ABC
  // does not.
  if (t.size() == 6) return ISLETTER(t[5]);
  std::size_t name = t.size() - 2;
  if (!ISLETTER(t[name]) || !(ISLETTER(t[name + 1]) || ISDIGIT(t[name + 1]))) return false;
  for (std::size_t i = 5; i < name; ++i)
    if (t[i] != ' ') return false;
  return true;
}

}  // namespace tov::compunit
