// tovrk-headless WORKDIR SCRIPT: runs the program on the headless screen device, feeding it the
// keys and clicks of SCRIPT and printing the screen where the script asks (see screen/script.h).
// When the script ends, the program ends as when its display is lost.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/exit.h"
#include "base/fileio.h"
#include "frame/mmenu.h"
#include "frame/optflags.h"
#include "operations/doc.h"
#include "frame/startup.h"
#include "screen/echo.h"
#include "screen/headless.h"
#include "screen/pcrt.h"
#include "screen/script.h"
#include "ui/intmouse.h"
#include "ui/winmenu.h"

using namespace tov;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tovrk-headless WORKDIR SCRIPT\n");
    return 1;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tovrk-headless: cannot read %s\n", argv[2]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  static pcrt::HeadlessDevice device;
  pcrt::USE_DEVICE(&device);
  std::string error;
  if (!pcrt::queue_script(device, text.str(), std::cout, error)) {
    std::fprintf(stderr, "tovrk-headless: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  device.set_end_when_empty(true);
  startup::START_UNITS();
  // The main body up to where it stands today: the work directory, the screen, the options.
  // MAIN_BODY itself takes over here once the window toolkit opens the screen and the main menu
  // exists; until then the script runs against the bare typing screen.
  optflags::WORKDIRNAME = std::string_view(argv[1]);
  if (optflags::WORKDIRNAME.empty() || optflags::WORKDIRNAME[optflags::WORKDIRNAME.size() - 1] != '/') {
    optflags::WORKDIRNAME += '/';
  }
  if (!fio::is_directory(optflags::WORKDIRNAME.str())) {
    std::fprintf(stderr, "tovrk-headless: %s is not a directory\n", argv[1]);
    return 1;
  }
  winmenu::INIT_WINMENU_UNIT();
  optflags::INIT_OPTFLAGS_UNIT();
  intmouse::INIT_INTMOUSE_UNIT();
  optflags::INIT_OPTFLAGS_UNIT();
  mmenu::DETECT_YEAR();
  doc::INIT_DOC_UNIT();
  pcrt::ECHO_SCREEN();
}
