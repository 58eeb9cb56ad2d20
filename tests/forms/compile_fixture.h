// A clean compiler for each test, and the text of what it built.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "facts/facts.h"
#include "forms/compunew.h"
#include "forms/compunit.h"
#include "support/workdir.h"

namespace tov::testing {

class CompileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    compunit::erase_sections();
    compunit::NOT_FOR_COLOR = true;
    facts::LOADPROTO_TRIGGER = true;
  }
  void TearDown() override {
    compunit::ERASE_PROG(list_);
    compunit::erase_sections();
  }
  // Compiles form `name` of the work directory; the list, or the error.
  std::string compile_file(std::string name, compunit::READONLYTYPE kind = compunit::REPORT_FORM) {
    compunit::ERASE_PROG(list_);
    compunit::erase_sections();
    file_ = name;
    compunit::COMPILE_FILE(file_, list_, kind);
    return compunit::failed() ? "error: " + compunit::COMP_ERR.str() : compunit::brief_list(list_);
  }
  std::string error(std::string_view message) { return "error: " + std::string(message); }

  WorkDir dir_;
  compunit::PCMD_TYPE list_ = nullptr;
  std::string file_;
};

}  // namespace tov::testing
