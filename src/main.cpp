// tovrk WORKDIR: the bookkeeping program on the enterprise kept in WORKDIR.
#include "frame/startup.h"

int main(int argc, char** argv) {
  tov::startup::START_UNITS();
  tov::startup::MAIN_BODY(argc, argv);
}
