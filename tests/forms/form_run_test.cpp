// tovrk-form run: a form compiled and run headless, questions from a keys script, errors with
// their place, the variables it leaves.
#include <gtest/gtest.h>

#include <string>

#include "base/cp866.h"
#include "support/workdir.h"

namespace tov {
namespace {

using testing::run_command;

// Converts the tests' UTF-8 literals to CP866, the encoding in which the forms are handed to the
// tool.
std::string cp(std::string_view utf8) {
  std::string out;
  cp866::from_utf8(utf8, out, cp866::LITERAL_TABLE);
  return out;
}

struct FormRun : ::testing::Test {
  testing::WorkDir dir;
  const std::string tool = testing::binary("tovrk-form");
  // Stderr is merged into the output, so r.out holds messages as well as dumped variables. The
  // path is not quoted for the shell, so the work directory's path must not contain blanks.
  testing::CommandResult run(const std::string& options, const std::string& form) {
    return run_command(tool + " run " + options + " " + dir.path() + " " + form + " 2>&1");
  }
};

TEST_F(FormRun, RunsTheFormAfterFirstRptAndDumpsItsVariables) {
  dir.write("first.rpt", "K = 2\n");
  dir.write("sum.rpt", "S = 0\nFOR I = 1 TO 10\nS = S + I * K\nENDFOR\nT = 'ab' + 'cd'\n");
  auto r = run("--vars", "sum");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("S = 110\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("I = 11\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("T = 'abcd'\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("$ = 0\n"), std::string::npos) << r.out;
}

TEST_F(FormRun, QuestionsAreAnsweredFromTheKeysScript) {
  dir.write("ask.rpt", cp("?A Сумма\n?N Фамилия\nB = A * 2\n"));
  // The form goes through cp() but the keys script stays in UTF-8, as does the expected output.
  dir.write("keys", "\"21\" <Enter> \"Петров\" <Enter>\n");
  auto r = run("--vars --keys " + dir.file("keys"), "ask");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("B = 42\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("N = 'Петров'\n"), std::string::npos) << r.out;
}

TEST_F(FormRun, ErrorsPrintTheirPlaceAndEndedKeysStopAFormThatNeverEnds) {
  // Columns count from 1 and point at the last character of the failing part: in "B = A / 0" the
  // zero is character 9. No keys script is given here, so the endless GOTO and the question both
  // end with the ESC message.
  struct Case {
    const char* form;
    const char* output;
  } cases[] = {
      {"A = 1\nB = A / 0\n", "f.rpt:2:9: Деление на 0\n"},
      {"A = C\n", "f.rpt:1:5: Пеpеменная еще не имеет значения\n"},
      {"GOTO end\n", "f.rpt:1:8: Не найдена метка end\n"},
      {"A = 'x' * 2\n", "f.rpt:1:11: Нечисловое значение в аpифметической опеpации\n"},
      {":a\nGOTO a\n", "f.rpt:2:6: Выполнение фоpмы остановлено по ESC\n"},
      {"?A Сумма\n", "f.rpt:1:4: Выполнение фоpмы остановлено по ESC\n"},
      {"A = (1\n", "f.rpt:1:6: Должна идти \")\"\n"},
  };
  for (const auto& c : cases) {
    dir.write("f.rpt", cp(c.form));
    auto r = run("", "f");
    EXPECT_EQ(r.status, 1) << c.form;
    EXPECT_EQ(r.out, c.output) << c.form;
  }
}

}  // namespace
}  // namespace tov
