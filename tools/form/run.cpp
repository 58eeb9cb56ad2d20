// tovrk-form run: compiles a form (first.rpt in front of a report form) and runs it headless.
// Questions read their answers from the keys script; once the script is used up every poll for
// a key finds Esc, so that a form that never ends is stopped. A compile or run-time error prints
// "FILE:LINE:COLUMN: message" and exits 1; --vars prints the variables that have a value.
// --no-esc leaves out the Esc after the script: the form runs to its end (benchmarks).
#include "form/run.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "accounts/account.h"
#include "base/cp866.h"
#include "base/fileio.h"
#include "forms/compunew.h"
#include "forms/compunit.h"
#include "form/compile.h"
#include "frame/index.h"
#include "frame/mmenu.h"
#include "frame/optflags.h"
#include "frame/startup.h"
#include "screen/headless.h"
#include "screen/pcrt.h"
#include "screen/script.h"
#include "ui/intmouse.h"
#include "ui/winmenu.h"

namespace tov::formtool {

namespace {

using namespace compunit;

int usage() {
  std::fprintf(stderr, "usage: tovrk-form run [--coefficient] [--keys SCRIPT] [--vars] [--no-esc] WORKDIR FORM\n");
  return 2;
}

// After the script: Esc at every poll for a key.
void keep_pressing_esc(pcrt::HeadlessDevice& device) {
  device.push_key(pcrt::keysym_by_name("Escape"));
  device.push_action(keep_pressing_esc);
}

bool queue_keys(pcrt::HeadlessDevice& device, const std::string& script_file, bool esc_after) {
  if (!script_file.empty()) {
    std::ifstream in(script_file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "tovrk-form: %s: cannot read\n", script_file.c_str());
      return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!pcrt::queue_script(device, text.str(), std::cout, error)) {
      std::fprintf(stderr, "tovrk-form: %s: %s\n", script_file.c_str(), error.c_str());
      return false;
    }
  }
  if (esc_after) device.push_action(keep_pressing_esc);
  return true;
}

// The program as the main body brings it up, on the headless screen, with the chart loaded.
void start_program(const std::string& dir) {
  startup::START_UNITS();
  optflags::WORKDIRNAME = dir.back() == '/' ? dir : dir + "/";
  optflags::PROFILINGMODE = true;  // as the main body sets it
  pcrt::mhz();
  pcrt::SET_JCUK();
  winmenu::INIT_WINMENU_UNIT();
  optflags::INIT_OPTFLAGS_UNIT();
  intmouse::INIT_INTMOUSE_UNIT();
  optflags::INIT_OPTFLAGS_UNIT();
  mmenu::DETECT_YEAR();
  optflags::LOADG();
  quick::START_UNIT();
  account::LOADACCOUNTS();
  account::INITACACHE();
  INIT_COMP_UNIT();
}

std::string value_text(const VARTYPE& v) {
  if (ISSUPERVALUE(v.NUMBER)) {
    std::string quoted(1, '\'');
    quoted.append(cp866::to_utf8(v.TEXT.view()));
    quoted.push_back('\'');
    return quoted;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v.NUMBER);
  return buf;
}

// NAME = value, one a line: numbers as numbers, texts in quotes.
void dump_variables() {
  for (char c1 = 'A'; c1 <= 'Z'; ++c1) {
    for (int i = 0; i < VAR_SECONDS; ++i) {
      const char c2 = static_cast<char>('0' + i);
      const VARTYPE& v = VARREF(c1, c2);
      if (!v.ASSIGNED) continue;
      std::string name(1, c1);
      if (c2 != '?') name += c2;
      std::printf("%s = %s\n", name.c_str(), value_text(v).c_str());
    }
  }
  std::printf("$ = %s\n", value_text(DOLLAR).c_str());
}

bool has_sections() { return EVERYDAY_PROG || EVERY_DEBET_PROG || EVERY_OP_PROG || EPILOG_PROG; }

}  // namespace

int run(const std::vector<std::string>& args) {
  READONLYTYPE kind = REPORT_FORM;
  bool vars = false;
  bool esc_after = true;
  std::string keys;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--coefficient") kind = COEFFICIENT_FILE;
    else if (args[i] == "--vars") vars = true;
    else if (args[i] == "--no-esc") esc_after = false;
    else if (args[i] == "--keys" && i + 1 < args.size()) keys = args[++i];
    else rest.push_back(args[i]);
  }
  if (rest.size() != 2) return usage();
  if (!fio::is_directory(rest[0])) {
    std::fprintf(stderr, "tovrk-form: %s: not a directory\n", rest[0].c_str());
    return 1;
  }
  static pcrt::HeadlessDevice device;
  pcrt::USE_DEVICE(&device);
  if (!queue_keys(device, keys, esc_after)) return 1;
  start_program(rest[0]);

  CompiledForm form;
  if (!compile_form(rest[1], kind, form)) return 1;
  int status = 0;
  if (kind == COEFFICIENT_FILE) {
    COMPUTER(form.list, KEEP_VARS, COEFFICIENT_FILE, form.name);
  } else if (!has_sections()) {
    COMPUTER(form.list, REINIT_VARS, REPORT_FORM, form.name);
  } else {
    // The main part (PROLOG) runs first; the EVERY sections run as callbacks of the balancing
    // run (BALANCEACCOUNTS), and EPILOG after it: they arrive with the balancing run.
    EVERYF_ENABLED = true;
    COMPUTER(form.list, REINIT_VARS, REPORT_FORM, form.name);
    EVERYF_ENABLED = false;
    if (!failed()) {
      std::fprintf(stderr, "tovrk-form: %s: the main part ran; its EVERY sections and EPILOG run during "
                   "balancing, which this version does not do yet\n", cp866::to_utf8(form.shown).c_str());
      status = 1;
    }
  }
  if (status == 0 && failed()) {
    print_form_error(form.shown);
    status = 1;
  }
  if (vars) dump_variables();
  return status;
}

}  // namespace tov::formtool
