// tovrk-form run: compiles a form and runs it on the headless screen.
#pragma once

#include <string>
#include <vector>

namespace tov::formtool {

// tovrk-form run [--coefficient] [--keys SCRIPT] [--vars] WORKDIR FORM; the exit status.
int run(const std::vector<std::string>& args);

}  // namespace tov::formtool
