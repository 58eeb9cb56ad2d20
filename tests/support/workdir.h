// A fresh work directory for one test, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/fileio.h"
#include "frame/optflags.h"

namespace tov::testing {

// Makes a uniquely named directory below the system's temporary path, publishes it in
// optflags::WORKDIRNAME and deletes it with its contents at the end of the scope. path_ ends in a
// slash, so file() only joins strings, and write(), read() and has() take names relative to it.
// run_command() and binary() are separate helpers for starting a built program.
class WorkDir {
 public:
  WorkDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tovrk-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, hence the writable string.
    char* made = ::mkdtemp(tmpl.data());
    path_ = made ? std::string(made) + "/" : std::string();
    optflags::WORKDIRNAME = path_;
  }
  ~WorkDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + name; }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::string s;
    fio::read_file(file(name), s);
    fio::clear_error();
    return s;
  }
  bool has(const std::string& name) const { return fio::exists(file(name)); }

 private:
  std::string path_;
};

// Runs a command line and gives its exit status and standard output.
struct CommandResult {
  int status;
  std::string out;
};
inline CommandResult run_command(const std::string& cmd) {
  CommandResult r{-1, {}};
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = ::pclose(p);
  // -1 stands for a process ended by a signal as well as for a failed popen.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline std::string binary(const std::string& name) { return std::string(TOVRK_BINARY_DIR) + "/" + name; }

}  // namespace tov::testing
