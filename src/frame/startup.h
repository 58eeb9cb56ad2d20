// The spine of the program: module start-up in its fixed order and the main body.
#pragma once

namespace tov::startup {

// Phase 1: every module's start-up initialiser, in the program's fixed order. Modules with
// nothing to set up are not listed. No data file is read here.
void START_UNITS();

// Phase 2: the main body. Returns only through exit_program.
[[noreturn]] void MAIN_BODY(int argc, char** argv);

}  // namespace tov::startup
