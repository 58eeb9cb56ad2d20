#include "frame/startup.h"

#include <cstdio>
#include <string>

#include "base/exit.h"
#include "base/fileio.h"
#include "accounts/account.h"
#include "forms/compunit.h"
#include "frame/index.h"
#include "frame/mmenu.h"
#include "frame/optflags.h"
#include "operations/doc.h"
#include "rules/rulesu.h"
#include "screen/pcrt.h"
#include "ui/intmouse.h"
#include "ui/knobs.h"
#include "ui/winmenu.h"

namespace tov::startup {

namespace {

struct UnitStart {
  const char* module;
  void (*start)();
};

// The start-up order of the modules. A module joins this list at its place in the order:
// DXREAD, PRINTER, KNOBS, INDEXTRD, FINDEX, INDEX, FACTS, EDITS, QUICK, CROSS, KNOBS2, MENURPT,
// ACCOUNT, RUSSLETT, COMPUNIT, OPIND, HELPUNIT, OPTFLAGS, RULESU, PCRT, WINMENU.
const UnitStart UNIT_ORDER[] = {
    {"KNOBS", knobs::START_UNIT},
    {"INDEXTRD", indextrd::START_UNIT},
    {"FINDEX", findex::START_UNIT},
    {"INDEX", index::START_UNIT},
    {"QUICK", quick::START_UNIT},
    {"ACCOUNT", account::START_UNIT},
    {"COMPUNIT", compunit::START_UNIT},
    {"OPIND", opind::START_UNIT},
    {"OPTFLAGS", optflags::START_UNIT},
    {"RULESU", rulesu::START_UNIT},
    {"PCRT", pcrt::START_UNIT},
    {"WINMENU", winmenu::START_UNIT},
};

// The work directory must exist and be a directory; otherwise the program would run on empty
// data until its first save failed.
void refuse_missing_workdir(const std::string& dir) {
  if (fio::is_directory(dir)) return;
  std::printf("tovrk: the work directory %s does not exist or is not a directory\n", dir.c_str());
  exit_program(EXIT_FATAL);
}

}  // namespace

void START_UNITS() {
  for (const auto& unit : UNIT_ORDER) unit.start();
}

void MAIN_BODY(int argc, char** argv) {
  if (argc != 2) {
    std::printf("Usage: tovrk workdirname\n");
    exit_program(EXIT_NORMAL);
  }
  optflags::WORKDIRNAME = std::string_view(argv[1]);
  if (optflags::WORKDIRNAME.empty() || optflags::WORKDIRNAME[optflags::WORKDIRNAME.size() - 1] != '/') {
    optflags::WORKDIRNAME += '/';
  }
  refuse_missing_workdir(optflags::WORKDIRNAME.str());
  optflags::PROFILINGMODE = true;
  winmenu::INIT_WINMENU_UNIT();
  optflags::INIT_OPTFLAGS_UNIT();
  intmouse::INIT_INTMOUSE_UNIT();
  optflags::INIT_OPTFLAGS_UNIT();
  // LOADACTIVEFN (tov.afm): arrives with the forms menu.
  // INIT_FACTS_UNIT: arrives with the facts store.
  // INIT_CROSS_UNIT: arrives with the correspondence table.
  mmenu::DETECT_YEAR();
  doc::INIT_DOC_UNIT();
  // INIT_EDIT_UNIT, INIT_EXTRD_UNIT: arrive with their modules.
  compunit::INIT_COMP_UNIT();
  mmenu::STARTMAINMENU();
  exit_program(EXIT_NORMAL);  // not reached: the main menu ends the program on its exit paths
}

}  // namespace tov::startup
