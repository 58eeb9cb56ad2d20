// The file kinds that tovrk-data dumps and builds. Each kind lives in its own source here.
#pragma once

#include <string>

namespace tov::datatool {

struct FileKind {
  const char* description;
  bool (*matches)(const std::string& file_name);  // the bare file name
  // The text form of the file at path. A file the program's loader refuses ends the command
  // with that loader's message (standard error, exit status 1).
  std::string (*dump)(const std::string& path);
  // Writes the file at path from its text form, through the program's own saver; throws
  // datatext::BuildError for a wrong text. nullptr when the kind cannot be built yet.
  void (*build)(const std::string& text, const std::string& path);
};

extern const FileKind STATUS_KIND;  // tov.fl2
extern const FileKind ACCOUNTS_KIND;    // acnt.a3p, acnt.bak, acnt.e
extern const FileKind OPERATIONS_KIND;  // YYYYMM.f3p
extern const FileKind RULES_KIND;   // cas.rul, cas.bak, *.rul

}  // namespace tov::datatool
