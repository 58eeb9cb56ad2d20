/*
 * Compiles one form and prints a failure with its file, line and column. The main command list
 * belongs to CompiledForm, but the section lists are shared state in compunit, cleared before each
 * compilation and again by the destructor, so only one compiled form should be alive at a time.
 */
#include "form/compile.h"

#include <cstdio>

#include "base/cp866.h"
#include "forms/compunew.h"

namespace tov::formtool {

using namespace compunit;

CompiledForm::~CompiledForm() {
  ERASE_PROG(list);
  erase_sections();
}

bool compile_form(const std::string& argument, READONLYTYPE kind, CompiledForm& form) {
  std::string cp866_name;
  // A name that is not convertible UTF-8 is used byte for byte.
  if (!cp866::from_utf8(argument, cp866_name)) cp866_name = argument;
  form.shown = compunew::RPTEXT(cp866_name);
  form.name = cp866_name;
  erase_sections();
  COMPILE_FILE(form.name, form.list, kind);
  if (!failed()) return true;
  print_form_error(form.shown);
  return false;
}

void print_form_error(const std::string& shown) {
  std::string message = COMP_ERR.str();
  message.erase(0, message.find_first_not_of(' '));
  const std::string file = COMP_ERR_FILE == 1 ? std::string("first.rpt") : shown;
  std::fprintf(stderr, "%s:%d:%d: %s\n", cp866::to_utf8(file).c_str(), COMP_ERR_LINE_NUM, COMP_ERR_POS,
               cp866::to_utf8(message).c_str());
}

}  // namespace tov::formtool
