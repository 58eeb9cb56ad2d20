/*
 * Runs clean-ups in reverse order, flushes stdout, then calls the hook; a hook that returns still
 * leads to std::exit.
 */
#include "base/exit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tov {

namespace {
ExitHook exit_hook = nullptr;
std::vector<ExitCleanup>& cleanups() {
  static std::vector<ExitCleanup> list;
  return list;
}
}  // namespace

void set_exit_hook(ExitHook hook) { exit_hook = hook; }

void add_exit_cleanup(ExitCleanup cleanup) { cleanups().push_back(cleanup); }

void throw_on_exit(int status) { throw ProgramExit{status}; }

void exit_program(int status) {
  auto& list = cleanups();
  while (!list.empty()) {
    // Popped before the call, so a clean-up that itself ends the program is not run twice.
    ExitCleanup c = list.back();
    list.pop_back();
    c();
  }
  std::fflush(stdout);
  if (exit_hook) exit_hook(status);
  std::exit(status);
}

}  // namespace tov
