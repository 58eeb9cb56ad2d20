// The form named on the command line, compiled as the forms menu compiles it.
#pragma once

#include <string>

#include "forms/compunit.h"

namespace tov::formtool {

struct CompiledForm {
  std::string name;   // the file name as compiled (CP866)
  std::string shown;  // the name messages show
  compunit::PCMD_TYPE list = nullptr;

  CompiledForm() = default;
  CompiledForm(const CompiledForm&) = delete;
  CompiledForm& operator=(const CompiledForm&) = delete;
  ~CompiledForm();
};

// Compiles the form (first.rpt in front of a report form); on an error prints it and returns
// false.
bool compile_form(const std::string& argument, compunit::READONLYTYPE kind, CompiledForm& form);

// Prints the pending compile or run-time error as FILE:LINE:COLUMN: message (UTF-8).
void print_form_error(const std::string& shown);

}  // namespace tov::formtool
