// The one way the program ends: every exit path calls exit_program with an explicit status.
#pragma once

namespace tov {

constexpr int EXIT_NORMAL = 0;  // normal exit, usage line, console dialogue of a lost display
constexpr int EXIT_FATAL = 1;   // every fatal path

// Runs the registered clean-ups (last registered first) and ends the process. A test may install
// a hook that throws instead, so that fatal paths can be followed inside one test process.
[[noreturn]] void exit_program(int status);

using ExitHook = void (*)(int status);
void set_exit_hook(ExitHook hook);  // nullptr restores the real exit

using ExitCleanup = void (*)();
void add_exit_cleanup(ExitCleanup cleanup);

// What the test hook throws.
struct ProgramExit {
  int status;
};
// A hook for tests: throws ProgramExit{status}.
void throw_on_exit(int status);

}  // namespace tov
