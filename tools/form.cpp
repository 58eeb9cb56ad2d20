// tovrk-form: checks form files the way the forms menu compiles them, and enciphers forms.
//   tovrk-form check [--list] [--coefficient] WORKDIR FORM
//       compiles FORM of WORKDIR (first.rpt in front of a report form); prints nothing and
//       exits 0 when it compiles, else "FILE:LINE:COLUMN: message" and exits 1; --list prints
//       the command lists; --coefficient compiles FORM as a coefficient file
//   tovrk-form run [--coefficient] [--keys SCRIPT] [--vars] [--no-esc] WORKDIR FORM
//       compiles FORM and runs it on the headless screen, questions answered from the keys
//       script (tovrk-headless syntax; Esc once it is used up); a compile or run-time error
//       prints "FILE:LINE:COLUMN: message" and exits 1; --vars prints the variables; --no-esc
//       gives no Esc after the script (the form runs to its end)
//   tovrk-form encipher WORKDIR PLAIN ENCIPHERED
//       writes the enciphered form of PLAIN, with the work directory's key
//   tovrk-form newkey WORKDIR
//       makes a new key file for the work directory
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "accounts/account.h"
#include "base/cp866.h"
#include "base/fileio.h"
#include "facts/facts.h"
#include "forms/compunew.h"
#include "forms/compunit.h"
#include "form/compile.h"
#include "form/run.h"
#include "frame/index.h"
#include "frame/optflags.h"

namespace {

using namespace tov;
using namespace tov::compunit;

int usage() {
  std::fprintf(stderr,
               "usage: tovrk-form check [--list] [--coefficient] WORKDIR FORM\n"
               "       tovrk-form run [--coefficient] [--keys SCRIPT] [--vars] [--no-esc] WORKDIR FORM\n"
               "       tovrk-form encipher WORKDIR PLAIN ENCIPHERED\n"
               "       tovrk-form newkey WORKDIR\n");
  return 2;
}

bool set_workdir(const std::string& dir) {
  if (!fio::is_directory(dir)) {
    std::fprintf(stderr, "tovrk-form: %s: not a directory\n", dir.c_str());
    return false;
  }
  optflags::WORKDIRNAME = dir.back() == '/' ? dir : dir + "/";
  return true;
}

void print_list(const char* title, PCMD_TYPE list, const std::string& form) {
  if (title) std::printf("%s\n", title);
  for (PCMD_TYPE p = list; p; p = p->NEXT) {
    std::string file = p->FILE == 1 ? "first.rpt" : form;
    std::printf("%s:%d:%d\t%s\t%s\n", file.c_str(), p->LINE, p->COLUMN,
                std::string(listing_name(p->CODE)).c_str(), cp866::to_utf8(brief_command(*p)).c_str());
  }
}

int check(const std::vector<std::string>& args) {
  bool list_wanted = false;
  READONLYTYPE kind = REPORT_FORM;
  std::vector<std::string> rest;
  for (const std::string& a : args) {
    if (a == "--list") list_wanted = true;
    else if (a == "--coefficient") kind = COEFFICIENT_FILE;
    else rest.push_back(a);
  }
  if (rest.size() != 2) return usage();
  if (!set_workdir(rest[0])) return 1;
  quick::START_UNIT();
  account::LOADACCOUNTS();
  account::INITACACHE();
  formtool::CompiledForm form;
  if (!formtool::compile_form(rest[1], kind, form)) {
    if (!facts::proto_message.empty())
      std::fprintf(stderr, "proto.rpt: %s\n", cp866::to_utf8(facts::proto_message.view()).c_str());
    return 1;
  }
  if (list_wanted) {
    const std::string utf8_form = cp866::to_utf8(form.shown);
    print_list(nullptr, form.list, utf8_form);
    if (EVERYDAY_PROG) print_list("EVERY DAY", EVERYDAY_PROG, utf8_form);
    if (EVERY_DEBET_PROG) print_list("EVERY DEBET", EVERY_DEBET_PROG, utf8_form);
    if (EVERY_OP_PROG) print_list("EVERY OPERATION", EVERY_OP_PROG, utf8_form);
    if (EPILOG_PROG) print_list("EPILOG", EPILOG_PROG, utf8_form);
  }
  return 0;
}

// A starting position in the key table that follows from the text, so that the same form
// enciphers the same way.
std::size_t start_position(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h % KEY_TABLE_SIZE;
}

int encipher(const std::string& dir, const std::string& plain, const std::string& out) {
  if (!set_workdir(dir)) return 1;
  if (plain.find('/') != std::string::npos || out.find('/') != std::string::npos) {
    std::fprintf(stderr, "tovrk-form: form files are named without a directory\n");
    return 1;
  }
  std::string text;
  if (!fio::read_file(optflags::workfile(plain), text)) {
    std::fprintf(stderr, "tovrk-form: %s: cannot read\n", plain.c_str());
    return 1;
  }
  FormKey key;
  if (!load_form_key(key)) {
    std::fprintf(stderr, "tovrk-form: %s\n", cp866::to_utf8(COMP_ERR.view()).c_str());
    return 1;
  }
  if (!fio::replace_file(optflags::workfile(out), encipher_form(text, key, start_position(text)))) {
    std::fprintf(stderr, "tovrk-form: %s: cannot write\n", out.c_str());
    return 1;
  }
  return 0;
}

int newkey(const std::string& dir) {
  if (!set_workdir(dir)) return 1;
  const std::string path = optflags::workfile(KEY_FILE_NAME);
  if (fio::exists(path)) {
    std::fprintf(stderr, "tovrk-form: %s exists already; forms enciphered with it need it\n", path.c_str());
    return 1;
  }
  std::random_device random;
  std::string key(KEY_TABLE_SIZE + 1, '\0');
  for (char& c : key) c = static_cast<char>(random() & 0xFF);
  if (!fio::replace_file(path, key)) {
    std::fprintf(stderr, "tovrk-form: %s: cannot write\n", path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "check") return check(args);
  if (command == "run") return tov::formtool::run(args);
  if (command == "encipher" && args.size() == 3) return encipher(args[0], args[1], args[2]);
  if (command == "newkey" && args.size() == 1) return newkey(args[0]);
  return usage();
}
