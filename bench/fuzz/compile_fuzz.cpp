// libFuzzer target for the forms compiler. The input is a form file; up to two record
// separators (1Eh) split off a proto.rpt and a first.rpt in front of it. Each input is compiled
// as a report form and as a coefficient file, its first line as the editor colours it, and as
// a single expression.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account.h"
#include "base/fileio.h"
#include "facts/facts.h"
#include "forms/compunit.h"
#include "frame/index.h"
#include "frame/optflags.h"

namespace {

using namespace tov;
using namespace tov::compunit;

std::string work_dir() {
  const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string tmpl = std::string(base) + "/tovrk-fuzz-XXXXXX";
  char* made = ::mkdtemp(tmpl.data());
  if (!made) std::abort();
  return std::string(made) + "/";
}

// A small chart, so that account references, loops and postings meet real accounts.
void make_chart() {
  quick::START_UNIT();
  account::LOADACCOUNTS();
  for (const char* code : {"70", "60"}) account::MKACNT(code);
  account::ACNT = account::ACNTP("60");
  for (const char* code : {"602", "601"}) account::MKACNT(code);
  account::ACNT = account::ACCOUNTS;
}

void put(const std::string& name, std::string_view bytes, bool present) {
  const std::string path = optflags::workfile(name);
  if (present) {
    fio::replace_file(path, bytes);
  } else {
    fio::remove_file(path);
  }
  fio::clear_error();
}

void compile_as(READONLYTYPE kind) {
  erase_sections();
  facts::LOADPROTO_TRIGGER = true;
  PCMD_TYPE list = nullptr;
  std::string name = "f";
  COMPILE_FILE(name, list, kind);
  ERASE_PROG(list);
  erase_sections();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    optflags::WORKDIRNAME = work_dir();
    make_chart();
    return true;
  }();
  (void)ready;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  for (int i = 0; i < 2; ++i) {
    std::size_t sep = input.find('\x1e');
    if (sep == std::string_view::npos) break;
    parts.push_back(input.substr(0, sep));
    input.remove_prefix(sep + 1);
  }
  put("proto.rpt", parts.size() == 2 ? parts[0] : std::string_view(), parts.size() == 2);
  put("first.rpt", parts.empty() ? std::string_view() : parts.back(), !parts.empty());
  put("f.rpt", input, true);

  compile_as(REPORT_FORM);
  compile_as(COEFFICIENT_FILE);

  std::string_view first_line = input.substr(0, input.find('\n'));
  PCMD_TYPE list = nullptr;
  NOT_FOR_COLOR = false;
  PROLOG_FLAG = true;
  COMPILE_STRING(first_line, list, REPORT_FORM);
  ERASE_PROG(list);
  erase_sections();
  NOT_FOR_COLOR = true;
  PROLOG_FLAG = false;
  COMPILE_EXPR(first_line, list);
  ERASE_PROG(list);
  return 0;
}
