// tovrk-headless WORKDIR SCRIPT: runs the program on the headless screen device, feeding it the
// keys and clicks of SCRIPT and printing the screen where the script asks (see screen/script.h).
// The program runs exactly as tovrk does: start-up, the main menu, its screens and exit paths.
// When the script ends, the program ends as when its display is lost (the console dialogue
// reads its answers from standard input).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "frame/startup.h"
#include "screen/headless.h"
#include "screen/pcrt.h"
#include "screen/script.h"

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
  char* program_args[] = {argv[0], argv[1], nullptr};
  startup::START_UNITS();
  startup::MAIN_BODY(2, program_args);
}
