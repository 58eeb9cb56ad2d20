// Command lists and the compiler's entry points: whole form files (first.rpt in front of a
// report form), single lines and single expressions.
#include <string>

#include "base/cp866.h"
#include "base/fileio.h"
#include "facts/facts.h"
#include "forms/compunew.h"
#include "forms/compunit.h"
#include "frame/optflags.h"

namespace tov::compunit {

PCMD_TYPE EVERYDAY_PROG = nullptr;
PCMD_TYPE EVERY_DEBET_PROG = nullptr;
PCMD_TYPE EVERY_OP_PROG = nullptr;
PCMD_TYPE EPILOG_PROG = nullptr;

PCMD_TYPE ALLOC_CMD() { return new CMD_TYPE(); }
void FREE_CMD(PCMD_TYPE p) { delete p; }

void ERASE_PROG(PCMD_TYPE& list) {
  while (list) {
    PCMD_TYPE next = list->NEXT;
    FREE_CMD(list);
    list = next;
  }
}

std::int32_t SIZE_OF_PROG(PCMD_TYPE list) {
  std::int32_t size = 0;
  for (PCMD_TYPE p = list; p; p = p->NEXT) {
    size += SIZE_CMD();
    if ((p->CODE == cmd::PRINT || p->CODE == cmd::QUESTION) && p->TEXT)
      size += static_cast<std::int32_t>(p->TEXT->size()) + 2;
  }
  return size;
}

void erase_sections() {
  ERASE_PROG(EVERYDAY_PROG);
  ERASE_PROG(EVERY_DEBET_PROG);
  ERASE_PROG(EVERY_OP_PROG);
  ERASE_PROG(EPILOG_PROG);
}

void START_UNIT() {
  COMP_ERR.clear();
  PROLOG_FLAG = false;
}

namespace {

// A list is built behind a dummy head, which is dropped at the end.
PCMD_TYPE begin_list() {
  PCMD_TYPE head = ALLOC_CMD();
  LCP = head;
  return head;
}

PCMD_TYPE end_list(PCMD_TYPE head) {
  PCMD_TYPE list = head->NEXT;
  FREE_CMD(head);
  LCP = nullptr;
  return list;
}

void clear_error() {
  COMP_ERR.clear();
  COMP_ERR_POS = 0;
  COMP_ERR_LINE_NUM = 0;
}

// An error about the file as a whole: no column.
void file_error(std::string_view message) {
  COMP_POS = 0;
  COMPILER_ERR(message);
}

void compile_line(std::string_view line, READONLYTYPE readonly) {
  SOURCE = line;  // cut to 255 characters
  GET_SOURCE();
  COMPILE_SOURCE(readonly, 1);
}

// The lines of a form text: each ended by a line feed, a carriage return before it dropped.
void compile_text(std::string_view text, READONLYTYPE readonly) {
  std::size_t start = 0;
  while (start < text.size() && !failed()) {
    std::size_t end = text.find('\n', start);
    std::size_t stop = end == std::string_view::npos ? text.size() : end;
    std::string_view line = text.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++COMP_LINE_NUM;
    compile_line(line, readonly);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

// Whether the second line of the file begins with "EN..": an enciphered form.
bool enciphered(std::string_view data) {
  std::size_t first = data.find('\n');
  if (first == std::string_view::npos) return false;
  return data.substr(first + 1).starts_with("EN..");
}

}  // namespace

void COMP_FILE(std::string_view name, READONLYTYPE readonly) {
  const std::string file = compunew::RPTEXT(name);
  COMP_EMG_FILE = file;
  COMP_LINE_NUM = 0;
  // A form is a file of the work directory itself, never a path leading elsewhere.
  const bool bare_name = !file.empty() && file.find('/') == std::string::npos;
  const std::string path = optflags::workfile(file);
  if (!bare_name || !fio::is_regular(path)) {
    file_error(std::string("Нет файла "_866) + file);
    return;
  }
  std::string data;
  if (!fio::read_file(path, data)) {
    fio::clear_error();
    file_error(std::string("Ошибка чтения файла "_866) + file);
    return;
  }
  if (!enciphered(data)) {
    compile_text(data, readonly);
    return;
  }
  FormKey key;
  std::string text;
  if (!load_form_key(key)) return;
  if (!decipher_form(data, key, text)) return;
  compile_text(text, readonly);
}

void COMPILE_FILE(std::string& name, PCMD_TYPE& list, READONLYTYPE readonly) {
  compunew::INIT_IF_FOR_WHILE_STACKS();
  facts::LOADPROTOTYPES();
  PROLOG_FLAG = false;
  XSTM_FLAG = false;
  clear_error();
  PCMD_TYPE head = begin_list();
  if (readonly == REPORT_FORM && fio::is_regular(optflags::workfile("first.rpt"))) {
    COMP_ERR_FILE = 1;
    COMP_FILE("first.rpt", readonly);
    if (failed()) {
      name = "first.rpt";
      list = end_list(head);
      return;
    }
  }
  PROLOG_FLAG = false;
  XSTM_FLAG = false;
  COMP_ERR_FILE = 2;
  COMP_FILE(name, readonly);
  if (!failed()) compunew::check_open_blocks();
  list = end_list(head);
}

void COMPILE_STRING(std::string_view line, PCMD_TYPE& list, READONLYTYPE readonly) {
  compunew::INIT_IF_FOR_WHILE_STACKS();
  COMP_LINE_NUM = 0;
  clear_error();
  PCMD_TYPE head = begin_list();
  compile_line(line, readonly);
  list = end_list(head);
}

void COMPILE_EXPR(std::string_view text, PCMD_TYPE& list) {
  COMP_LINE_NUM = 0;
  clear_error();
  PCMD_TYPE head = begin_list();
  SOURCE = text;
  GET_SOURCE();
  COMP_CONST_FLAG = true;
  EXPRESSION();
  list = end_list(head);
  if (failed() || !COMP_CONST_FLAG) return;
  // A constant expression is worked out once, now.
  std::string file;
  COMPUTER(list, KEEP_VARS, COEFFICIENT_FILE, file);
  CONST_VALUE = COMPUTER_DOUBLE_VALUE;
}

void EVAL_EXPR(std::string_view text) {
  PCMD_TYPE list = nullptr;
  DO_NOT_FREE_ARRAYS = true;
  COMPILE_EXPR(text, list);  // a constant expression has run already
  if (!failed() && !COMP_CONST_FLAG) {
    std::string file;
    DO_NOT_FREE_ARRAYS = true;
    COMPUTER(list, KEEP_VARS, COEFFICIENT_FILE, file);
  }
  DO_NOT_FREE_ARRAYS = false;
  if (!failed() && ISSUPERVALUE(COMPUTER_DOUBLE_VALUE)) {
    std::string quoted(1, '"');
    quoted.append(COMPUTER_STRING_VALUE.view());
    quoted.push_back('"');
    COMP_ERR = quoted;
    COMP_ERR_POS = 0;
    EXPR_VALUE = 0;
  } else if (!failed()) {
    EXPR_VALUE = COMPUTER_DOUBLE_VALUE;
  }
  ERASE_PROG(list);
}

}  // namespace tov::compunit
