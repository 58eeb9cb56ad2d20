/*
 * Compiles form files from a scratch work directory and compares the resulting command list, in a
 * brief text notation, or the error text with its file, line and column. The fixture's compile()
 * takes a form name and a kind; the kind decides whether first.rpt is compiled in front. The
 * compiler reports through globals such as list_, file_ and the COMP_ERR variables, so results
 * must be checked before the next compile overwrites them. Further tests cover enciphered forms
 * and their key file, the fact prototypes read from proto.rpt, compiling for colouring, and the
 * tovrk-form command line. Those that change global switches set them back or raise the reload
 * trigger themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/cp866.h"
#include "facts/facts.h"
#include "forms/compunew.h"
#include "forms/compunit.h"
#include "compile_fixture.h"
#include "support/workdir.h"

namespace tov {
namespace {

using namespace compunit;

class FormFiles : public testing::CompileFixture {
 protected:
  std::string compile(std::string name, READONLYTYPE kind = REPORT_FORM) { return compile_file(name, kind); }
};

TEST_F(FormFiles, FirstRptIsCompiledInFrontOfReportFormsOnly) {
  dir_.write("first.rpt", "Z=1\nHead\n");
  dir_.write("sales.rpt", "A=2\n");
  // The brief list reads in execution order: r1 pushes the number 1, sZ? stores it in Z, p prints
  // a text. The question mark fills the second place of a one-letter variable name.
  EXPECT_EQ(compile("Sales"), "r1 sZ? p\"Head\" r2 sA?");
  EXPECT_EQ(list_->FILE, 1);
  EXPECT_EQ(list_->LINE, 1);
  // Z=1 makes two commands and Head one, so the fourth command is the first that belongs to the
  // form. File number 1 means first.rpt and 2 the form itself.
  EXPECT_EQ(list_->NEXT->NEXT->NEXT->FILE, 2);
  EXPECT_EQ(compile("sales.rpt", COEFFICIENT_FILE), "r2 sA?");

  dir_.write("first.rpt", "Z=1\nY=(\n");
  EXPECT_EQ(compile("sales"), error("Неожиданный символ"_866));
  EXPECT_EQ(file_, "first.rpt");
  EXPECT_EQ(COMP_ERR_FILE, 1);
  EXPECT_EQ(COMP_ERR_LINE_NUM, 2);
  EXPECT_EQ(COMP_ERR_POS, 3);  // at the end of the line the column is the last character's
}

TEST_F(FormFiles, AnIfOfFirstRptMayCloseInTheForm) {
  dir_.write("first.rpt", "IF 1\n");
  dir_.write("a.rpt", "ENDIF\n");
  EXPECT_EQ(compile("a"), "r1 @4\"eB 1 1\" :\"eB 1 1\"");
  dir_.write("a.rpt", "B=1\n");
  // An IF left open by first.rpt is judged only after the form has been compiled too, so the same
  // first.rpt passes or fails depending on the form.
  EXPECT_EQ(compile("a"), error("Тpебуется ENDIF чтобы завеpшить IF"_866));
}

TEST_F(FormFiles, MissingAndUnreachableForms) {
  EXPECT_EQ(compile("nothere"), error("Нет файла nothere.rpt"_866));
  EXPECT_EQ(COMP_ERR_FILE, 2);
  EXPECT_EQ(compile("../etc/passwd"), error("Нет файла ../etc/passwd.rpt"_866));
  // RPTEXT drops trailing blanks, lowers the case and adds the extension unless a name already has
  // one; a bare ".rpt" counts as a name without it. The 26-letter name loses its z because 25
  // characters are kept before the extension.
  EXPECT_EQ(compunew::RPTEXT("Sales  "), "sales.rpt");
  EXPECT_EQ(compunew::RPTEXT("x.rpt"), "x.rpt");
  EXPECT_EQ(compunew::RPTEXT(".rpt"), ".rpt.rpt");
  EXPECT_EQ(compunew::RPTEXT("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "abcdefghijklmnopqrstuvwxy.rpt");
}

TEST_F(FormFiles, BadInputGetsAMessageOrCompiles) {
  std::string garbage;
  // 7919 is odd, so the low byte runs through all 256 values in each 256 steps, and the file holds
  // every byte value 16 times, line ends and control characters included. The result is not
  // compared, because the point is that the compiler returns.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) & 0xFF);
  dir_.write("g.rpt", garbage);
  compile("g", COEFFICIENT_FILE);
  dir_.write("g.rpt", "A=" + std::string(1000, '(') + "\n");
  EXPECT_EQ(compile("g"), error("Неожиданный символ"_866));
  EXPECT_EQ(COMP_ERR_POS, 255);  // lines are cut to 255 characters
  dir_.write("g.rpt", "A='" + std::string(600, 'x') + "\n");
  EXPECT_EQ(compile("g"), error(" Должна идти '"_866));
  std::string deep = "A=";
  // 120 nested function calls must end in some error rather than exhaust the compiler; which
  // message it is does not matter here.
  for (int i = 0; i < 120; ++i) deep += "[CE ";
  dir_.write("g.rpt", deep + "\n");
  EXPECT_TRUE(compile("g").starts_with("error"));
  // CR LF line ends leave no trace in the commands. The empty third line is still a text line and
  // prints as p"".
  dir_.write("g.rpt", std::string("A=1\r\nB=2\r\n\r\n"));
  EXPECT_EQ(compile("g"), "r1 sA? r2 sB? p\"\"");
}

TEST_F(FormFiles, EncipheredFormsCompileLikeTheirPlainText) {
  const std::string plain = "A=1\r\nIF A>0\n  Line ^^A\nENDIF\n";
  dir_.write("p.rpt", plain);
  const std::string expected = compile("p");
  FormKey key;
  ASSERT_TRUE(load_form_key(key));
  // The start offset is chosen when enciphering and is not passed to compile(), so the compiler
  // has to recover it from the file. Different offsets must therefore give the same list.
  for (std::size_t start : {0u, 12345u, 29999u}) {
    dir_.write("c.rpt", encipher_form(plain, key, start));
    EXPECT_EQ(compile("c"), expected) << start;
  }
  // With a key file of its own, the work directory's forms follow that key.
  std::string own(KEY_TABLE_SIZE + 1, '\x5A');
  dir_.write(KEY_FILE_NAME, own);
  ASSERT_TRUE(load_form_key(key));
  dir_.write("c.rpt", encipher_form(plain, key, 7));
  EXPECT_EQ(compile("c"), expected);
  // A key file of the wrong length is an error of its own. The compiler does not go on with
  // another key, even though c.rpt itself is unchanged.
  dir_.write(KEY_FILE_NAME, "short");
  EXPECT_TRUE(compile("c").starts_with(error(" Файл ключа "_866)));
}

TEST_F(FormFiles, DamagedEncipheredForms) {
  FormKey key;
  ASSERT_TRUE(load_form_key(key));
  const std::string good = encipher_form("A=1\n", key, 3);
  // The header is a text line, then a line starting with EN.., then four hexadecimal digits. The
  // rows break it in turn: either line over 255 characters, digits absent, too few, or not
  // hexadecimal (the G). The last row leaves the header whole and spoils two characters of the
  // body.
  struct Case {
    std::string bytes;
    std::string_view message;
  } cases[] = {
      {std::string(300, 'x') + "\nEN..\n0000", " Строка заголовка зашифрованной формы длиннее 255 знаков: "_866},
      {"x\nEN.." + std::string(300, '.') + "\n0000", " Строка заголовка зашифрованной формы длиннее 255 знаков: "_866},
      {"x\nEN..", "Ошибка чтения файла "_866},
      {"x\nEN..\n00", "Ошибка чтения файла "_866},
      {"x\nEN..\n00G0", "Ошибка чтения файла "_866},
      {good.substr(0, good.size() - 3) + "zz" + good.substr(good.size() - 1), "Ошибка чтения файла "_866},
  };
  for (const auto& c : cases) {
    dir_.write("c.rpt", c.bytes);
    EXPECT_TRUE(compile("c").starts_with(error(c.message))) << c.bytes.substr(0, 20);
  }
  dir_.write("c.rpt", good.substr(0, good.size() - 2));  // cut short: what is there compiles
  EXPECT_EQ(compile("c"), "r1 sA?");
}

TEST_F(FormFiles, PrototypesComeFromProtoRpt) {
  // The comment line and the empty line are skipped, leaving one prototype. It becomes entry 2,
  // because entry 1 is the built-in "ta".
  dir_.write("proto.rpt", "* facts of the shop\n\n  sale % rub. %   pcs %tail\n");
  facts::LOADPROTOTYPES();
  EXPECT_EQ(facts::PROTOTYPESTABLE.COUNT, 2);
  EXPECT_EQ(facts::PROTOSTRING(1), "ta");
  EXPECT_EQ(facts::PROTOSTRING(2), "sale");
  EXPECT_EQ(facts::PROTOFULLSTRING(2), "  sale % rub. %   pcs %tail");
  EXPECT_EQ(facts::proto_piece(2, 2), "rub.");
  EXPECT_EQ(facts::proto_piece(2, 3), "pcs");
  // Pieces are the trimmed texts that end in a percent sign, so "tail" after the last one is not a
  // piece and number 4 is empty. The full string keeps the line's blanks and its tail.
  EXPECT_EQ(facts::proto_piece(2, 4), "");
  EXPECT_EQ(facts::PROTOSTRING(3), "???");
  EXPECT_TRUE(facts::proto_message.empty());

  facts::LOADPROTOTYPES();  // read again only when asked
  EXPECT_EQ(facts::PROTOTYPESTABLE.COUNT, 2);

  struct Case {
    std::string file;
    std::string message;
  } cases[] = {
      {"sale %\nsale % x %\n",
       std::string(" Стpока 2 в proto.rpt начинается так же как и 2 :пpототипы фактов игноpиpуются"_866)},
      {"ta %\n", std::string(" Стpока 1 в proto.rpt начинается так же как и 1 :пpототипы фактов игноpиpуются"_866)},
      {"a\n", std::string(" Стpока 1 в proto.rpt не содеpжит % :пpототипы фактов игноpиpуются"_866)},
      {"x" + std::string(32, '%') + "\n",
       std::string(" Стpока 1 в proto.rpt содеpжит много % :пpототипы фактов игноpиpуются"_866)},
  };
  for (const auto& c : cases) {
    dir_.write("proto.rpt", c.file);
    // Without the trigger LOADPROTOTYPES keeps the table it has and the new file would go unread.
    facts::LOADPROTO_TRIGGER = true;
    facts::LOADPROTOTYPES();
    EXPECT_EQ(facts::proto_message, c.message) << c.file;
    // One bad line discards the whole table, the built-in entry included.
    EXPECT_EQ(facts::PROTOTYPESTABLE.COUNT, 0) << c.file;
  }
  // 31 percent signs are the most a line may have; the row above with 32 is refused.
  dir_.write("proto.rpt", "x" + std::string(31, '%') + "\n");
  facts::LOADPROTO_TRIGGER = true;
  facts::LOADPROTOTYPES();
  EXPECT_EQ(facts::PROTOTYPESTABLE.COUNT, 2);
  std::string many;
  for (int i = 0; i < 60; ++i) many.append("k").append(std::to_string(i)).append(" %\n");
  dir_.write("proto.rpt", many);
  facts::LOADPROTO_TRIGGER = true;
  facts::LOADPROTOTYPES();
  EXPECT_EQ(facts::proto_message, "слишком много пpототипов фактов в proto.rpt"_866);
  EXPECT_EQ(facts::PROTOTYPESTABLE.COUNT, 0);
}

TEST_F(FormFiles, ColouringSkipsContextChecks) {
  // These switches are global and outlast the test, so they are restored at its end. The checks
  // are EXPECT, which carries on after a failure, so the restoring lines are still reached.
  NOT_FOR_COLOR = false;
  PROLOG_FLAG = true;
  for (const char* line : {"ENDIF", "ELSE", "ENDFOR", "ENDWHILE", "A=[EK #]", "B=[X 1]", "EPILOG"}) {
    ERASE_PROG(list_);
    COMPILE_STRING(line, list_, REPORT_FORM);
    EXPECT_FALSE(failed()) << line;
    erase_sections();
  }
  ERASE_PROG(list_);
  COMPILE_STRING("IF A>1 B=2", list_, REPORT_FORM);
  // The IF has no ENDIF, yet nothing stays on the stack. Otherwise a line coloured on its own
  // would affect the lines compiled after it.
  EXPECT_EQ(compunew::IF_STACK, 0);
  EXPECT_EQ(brief_list(list_), "vA? r1 > @4\"eA 0 1\" r2 sB?");
  NOT_FOR_COLOR = true;
  PROLOG_FLAG = false;
}

TEST_F(FormFiles, ListsAreSizedAndErased) {
  dir_.write("s.rpt", "Line\n?A How much\nB=1\n");
  compile("s");
  // Four commands: the print, the question, and the push and store of B=1. The texts "Line" and
  // "How much" add their 4 and 8 characters, each with 2 bytes on top.
  EXPECT_EQ(SIZE_OF_PROG(list_), 4 * SIZE_CMD() + (4 + 2) + (8 + 2));
  ERASE_PROG(list_);
  EXPECT_EQ(list_, nullptr);
  EXPECT_EQ(SIZE_OF_PROG(nullptr), 0);
}

TEST_F(FormFiles, CheckCommandReportsTheFirstError) {
  const std::string tool = testing::binary("tovrk-form");
  dir_.write("ok.rpt", "A=1\nText\n");
  auto r = testing::run_command(tool + " check " + dir_.path() + " ok 2>&1");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  r = testing::run_command(tool + " check --list " + dir_.path() + " ok.rpt");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("ok.rpt:1:3\tpush double\tr1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ok.rpt:2:1\tprint\tp\"Text\"\n"), std::string::npos) << r.out;

  // "B = (2" has six characters, and an error found at the end of a line is placed on its last
  // one, hence column 6.
  dir_.write("bad.rpt", "A=1\nIF A\nB = (2\nENDIF\n");
  r = testing::run_command(tool + " check " + dir_.path() + " bad 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "bad.rpt:3:6: Должна идти \")\"\n");
  // The form asked for is good, but the message must name first.rpt, where compiling stopped.
  dir_.write("first.rpt", "IF\n");
  r = testing::run_command(tool + " check " + dir_.path() + " ok 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "first.rpt:1:2: Неожиданный символ\n");
  r = testing::run_command(tool + " check --coefficient " + dir_.path() + " ok 2>&1");
  EXPECT_EQ(r.status, 0) << r.out;  // a coefficient file is compiled without first.rpt

  r = testing::run_command(tool + " encipher " + dir_.path() + " ok.rpt sec.rpt 2>&1");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(dir_.read("sec.rpt").find("\nEN..") != std::string::npos);
  ::remove(dir_.file("first.rpt").c_str());
  // The broken first.rpt had to be removed before this, since it would be compiled in front of
  // sec.rpt and fail the check. The line numbers in the listing are those of the plain text, not
  // of the enciphered file.
  r = testing::run_command(tool + " check --list " + dir_.path() + " sec 2>&1");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("sec.rpt:2:1\tprint\tp\"Text\"\n"), std::string::npos) << r.out;
  r = testing::run_command(tool + " newkey " + dir_.path() + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.out;
  // The same length that the compiler accepts for a key file placed in the work directory.
  EXPECT_EQ(dir_.read(KEY_FILE_NAME).size(), KEY_TABLE_SIZE + 1);
}

}  // namespace
}  // namespace tov
