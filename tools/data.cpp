// tovrk-data: the binary files of a work directory as text, and back.
//   tovrk-data dump FILE         prints FILE as UTF-8 text
//   tovrk-data build TEXT FILE   writes FILE from its text form (the kind follows FILE's name)
#include <cstdio>
#include <string>

#include "base/exit.h"
#include "base/fileio.h"
#include "data/kinds.h"
#include "data/textio.h"

namespace {

using tov::datatool::FileKind;

// Searched in this order, and the first kind that accepts the name wins. A new kind must be added
// here to be found and to appear in the usage text.
const FileKind* const KINDS[] = {
    &tov::datatool::STATUS_KIND,
    &tov::datatool::RULES_KIND,
    &tov::datatool::ACCOUNTS_KIND,
    &tov::datatool::OPERATIONS_KIND,
};

std::string base_name(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Judges by the bare name alone, so neither the directory nor the content matters. Returns nullptr
// for an unknown name, which callers must check.
const FileKind* kind_of(const std::string& path) {
  std::string name = base_name(path);
  for (const FileKind* k : KINDS)
    if (k->matches(name)) return k;
  return nullptr;
}

// Status 2 marks a wrong call, while dump and build return 1 when the work itself fails.
int usage() {
  std::fprintf(stderr,
               "usage: tovrk-data dump FILE\n"
               "       tovrk-data build TEXT FILE\n"
               "known files:\n");
  for (const FileKind* k : KINDS) std::fprintf(stderr, "  %s\n", k->description);
  return 2;
}

int dump(const std::string& path) {
  const FileKind* k = kind_of(path);
  if (!k) {
    std::fprintf(stderr, "tovrk-data: %s: not a file kind this command knows\n", path.c_str());
    return 1;
  }
  // Checked here so that a missing file gets this plain message before the kind's own reader meets
  // it.
  if (!tov::fio::is_regular(path)) {
    std::fprintf(stderr, "tovrk-data: %s: no such file\n", path.c_str());
    return 1;
  }
  // The full text is made before printing starts, so a file refused halfway leaves no partial
  // output.
  std::fputs(k->dump(path).c_str(), stdout);
  return 0;
}

int build(const std::string& text_path, const std::string& path) {
  const FileKind* k = kind_of(path);
  // A kind may be known and still have no build function.
  if (!k || !k->build) {
    std::fprintf(stderr, "tovrk-data: %s: not a file kind this command can build\n", path.c_str());
    return 1;
  }
  std::string text;
  if (!tov::fio::read_file(text_path, text)) {
    std::fprintf(stderr, "tovrk-data: %s: cannot read\n", text_path.c_str());
    return 1;
  }
  try {
    k->build(text, path);
  } catch (const tov::datatext::BuildError& e) {
    // The message names the text file, because that is where the mistake has to be corrected.
    std::fprintf(stderr, "tovrk-data: %s: %s\n", text_path.c_str(), e.message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "dump") return dump(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "build") return build(argv[2], argv[3]);
  return usage();
}
