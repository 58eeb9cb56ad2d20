/*
 * Checks the base layer the other modules stand on: fixed-size strings, the CP866 tables, the
 * binary codec, file access and program exit. The file tests work in a temporary directory and use
 * two pieces of global state, the pending error, which take_error reads and clears, and the
 * injected fault, which has to be cleared before ordinary file access goes on.
 */
#include <gtest/gtest.h>

#include "base/codec.h"
#include "base/cp866.h"
#include "base/exit.h"
#include "base/fileio.h"
#include "base/shortstring.h"
#include "support/workdir.h"

namespace tov {
namespace {

TEST(ShortString, KeepsFirstCharactersAndTheImageBeyondTheLength) {
  ShortString<5> s = "abcdefgh";
  EXPECT_EQ(s.view(), "abcde");
  s = "xy";
  EXPECT_EQ(s.size(), 2u);
  EXPECT_EQ(s.image()[3], 'c');  // bytes beyond the length stay as they were
  ShortString<5> copy = s;
  EXPECT_EQ(copy.image(), s.image());
  ShortString<3> shorter = s;  // between sizes: the text only, cut
  EXPECT_EQ(shorter, "xy");
  // "xy" and "1234" make 6 characters; the sixth is dropped.
  s.append("1234");
  EXPECT_EQ(s, "xy123");
  // The first differing byte decides, not the length. In the next line signed chars would put 0x80
  // below 0x7f.
  EXPECT_LT(ShortString<5>("ab"), std::string_view("b"));
  EXPECT_LT(ShortString<5>("\x7f"), std::string_view("\x80"));  // unsigned comparison
}

TEST(Cp866, LiteralsAreStandardCp866) {
  constexpr std::string_view end = "Конец"_866;
  EXPECT_EQ(end, "\x8a\xae\xad\xa5\xe6");
  EXPECT_EQ(std::string_view("·■ЁёЄєЇї°∙Ўў"_866), "\xfa\xfe\xf0\xf1\xf2\xf3\xf4\xf5\xf8\xf9\xf6\xf7");
  // A Latin p inside a Cyrillic word stays Latin.
  EXPECT_EQ(std::string_view("Янваpь"_866), "\x9f\xad\xa2\xa0p\xec");
}

// The display table differs from the literal one: byte f2 is Є in a literal but is shown as Ґ.
TEST(Cp866, DisplayTableShowsTheSystemsLetters) {
  EXPECT_EQ(cp866::to_utf8("\xf0\xf1\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9\xfa\xfe"), "ЁёҐґЄєЎўЇї·✓");
  std::string all;
  // All 256 byte values go through both tables; two bytes sharing one character could not both
  // come back.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (const auto* table : {&cp866::DISPLAY_TABLE, &cp866::LITERAL_TABLE}) {
    std::string back;
    ASSERT_TRUE(cp866::from_utf8(cp866::to_utf8(all, *table), back, *table));
    EXPECT_EQ(back, all);
  }
  std::string back;
  std::size_t bad = 99;
  EXPECT_FALSE(cp866::from_utf8("ab\u4e2d", back, cp866::DISPLAY_TABLE, &bad));
  // The offset counts bytes of the input: "ab" converts, and the character at 2 does not. The 99
  // shows that the value was written.
  EXPECT_EQ(bad, 2u);
}

TEST(Codec, FieldsRoundTripLittleEndian) {
  std::string buf;
  codec::Writer w(buf);
  ShortString<4> s = "ab";
  w.u8(0xfe).i16(-2).u32(0x01020304).f64(-1.5).str(s).i32(-7);
  // A string field takes its length byte and its full capacity, 5 bytes for ShortString<4> even
  // though "ab" has two characters.
  ASSERT_EQ(buf.size(), 1u + 2 + 4 + 8 + 5 + 4);
  EXPECT_EQ(buf.substr(1, 6), std::string("\xfe\xff\x04\x03\x02\x01", 6));
  codec::Reader r(buf);
  EXPECT_EQ(r.u8(), 0xfe);
  EXPECT_EQ(r.i16(), -2);
  EXPECT_EQ(r.u32(), 0x01020304u);
  EXPECT_EQ(r.f64(), -1.5);
  EXPECT_EQ(r.str<4>(), "ab");
  EXPECT_EQ(r.i32(), -7);
  EXPECT_TRUE(r.ok());
  // Reading past the end gives 0 and turns ok() false, so a caller can check once after a series
  // of reads.
  EXPECT_EQ(r.u8(), 0);
  EXPECT_FALSE(r.ok());
}

TEST(FileAccess, FailedOperationsLeavePendingErrors) {
  testing::WorkDir wd;
  fio::File f;
  EXPECT_FALSE(f.open_read(wd.file("missing")));
  EXPECT_EQ(fio::take_error(), ENOENT);
  EXPECT_EQ(fio::take_error(), 0);
  wd.write("short", "abc");
  ASSERT_TRUE(f.open_read(wd.file("short")));
  char buf[8];
  // The file has 3 bytes; a read of fewer than the 8 asked for is a failure, not a partial
  // success.
  EXPECT_FALSE(f.read(buf, 8));
  EXPECT_EQ(fio::take_error(), fio::READ_PAST_END);
  EXPECT_FALSE(f.open_read(wd.path()));  // a directory is not a data file
  EXPECT_EQ(fio::take_error(), EISDIR);
}

TEST(FileAccess, ReplaceKeepsTheOldFileOnEveryFailure) {
  testing::WorkDir wd;
  wd.write("data", "old");
  // Loop the failing operation upward until the save goes through.
  for (long n = 1;; ++n) {
    fio::fail_operation(n);
    bool ok = fio::replace_file(wd.file("data"), "new", wd.file("data.bak"));
    fio::clear_faults();
    if (ok) break;
    EXPECT_NE(fio::take_error(), 0) << n;
    EXPECT_EQ(wd.read("data"), "old") << n;
    EXPECT_FALSE(wd.has("data.new")) << n;
    // The bound ends the loop if the save never succeeds.
    ASSERT_LT(n, 50);
  }
  EXPECT_EQ(wd.read("data"), "new");
  EXPECT_EQ(wd.read("data.bak"), "old");
}

TEST(FileAccess, ListsRegularFilesByPattern) {
  testing::WorkDir wd;
  wd.write("200201.f3p", "");
  wd.write("x.txt", "");
  // A directory whose name matches the pattern must not be listed.
  std::filesystem::create_directory(wd.file("dir.f3p"));
  EXPECT_EQ(fio::list_files(wd.path(), "*.f3p"), std::vector<std::string>{"200201.f3p"});
}

TEST(FileAccessDeathTest, FailedCheckPrintsThePlaceAndExitsNonZero) {
  EXPECT_EXIT(
      {
        fio::set_error(ENOSPC);
        fio::io_check(164);
      },
      ::testing::ExitedWithCode(1), "DISK I/O ERROR 164 \\(28\\) ");
}

TEST(Exit, HookSeesTheStatus) {
  set_exit_hook(throw_on_exit);
  try {
    exit_program(3);
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 3);
  }
  set_exit_hook(nullptr);
}

}  // namespace
}  // namespace tov
