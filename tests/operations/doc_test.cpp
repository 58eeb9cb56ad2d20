/*
 * Tests loading, packing, editing, saving, sorting, stamping and indexing of month operations
 * against real files in a work directory. A typical test builds a month file from DOCTYPE values,
 * loads it with LOADDOC, edits it through routines that act on G.CURDOC and widen the range
 * waiting to be saved, then calls SAVEDOC and compares bytes. The state lives in globals, so the
 * fixture sets the year, month, user name and units before each test and unloads the month
 * afterwards. Injected I/O faults drive the save and journal tests, and fatal errors arrive as
 * ProgramExit exceptions.
 */
#include "operations/doc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/cp866.h"
#include "base/exit.h"
#include "base/fileio.h"
#include "frame/index.h"
#include "frame/mmenu.h"
#include "frame/optflags.h"
#include "operations/uni.h"
#include "operations/unikey.h"
#include "support/workdir.h"

namespace tov {
namespace {

using doc::DOCTYPE;

// The sum doubles as an identity tag: tests give each operation a different one to recognise it
// after reordering.
DOCTYPE op(int day, int pos = 0, std::string comment = "", double sum = 1) {
  DOCTYPE d;
  d.DAY = static_cast<std::int8_t>(day);
  d.POS = static_cast<std::int8_t>(pos);
  d.SUMMA = sum;
  d.COMMENT = comment;
  d.Q[1] = "Касса"_866;
  return d;
}

std::string file_of(const std::vector<DOCTYPE>& ops) {
  std::string out;
  unsigned char image[doc::DOC_SIZE];
  for (const auto& d : ops) {
    doc::encode_doc(d, image);
    out.append(reinterpret_cast<const char*>(image), doc::DOC_SIZE);
  }
  return out;
}

// A stamped comment with a code and month letter.
std::string stamped(char letter, const std::string& code) {
  // Offsets matter here: the separators end up at 35, 36 and 47, so the letter sits at 48 and the
  // code at 49, exactly where NEWSTAMP puts them.
  std::string s(35, ' ');
  s += '\xFA';
  s += "USER";  // the stamp is laid out for the 4-letter name
  s.resize(36, ' ');
  s = s.substr(0, 36);
  s += '\xFA';
  s += "0101120000";
  s += '\xFA';
  s += letter;
  s += code;
  return s;
}

class Operations : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal error would otherwise end the whole test process; with this hook it becomes an
    // exception that EXPECT_THROW can catch.
    set_exit_hook(throw_on_exit);
    fio::clear_faults();
    fio::clear_error();
    optflags::G.YEAR = 2002;
    optflags::G.CURMONTH = 3;
    optflags::AUTOSAVINGMODE = false;
    // Under this user name new operations get no stamp, so tests that need stamping or start-up
    // indexing set another name themselves.
    optflags::USERNAMESTR = "NOSTAMP";
    mmenu::YEARSTRING_ = "2002";
    doc::INIT_DOC_UNIT();
    opind::INIT_OPIND_UNIT();
    unikey::INIT_UNIKEY_UNIT();
  }
  void TearDown() override {
    // The loaded month and the code index are globals and would otherwise carry over into the next
    // test.
    doc::LOADDOC(0);
    opind::INIT_OPIND_UNIT();
    fio::clear_faults();
    set_exit_hook(nullptr);
  }
  // Condenses the month into one number per operation, day times 100 plus the sum, in list order:
  // day 5 with sum 3 gives 503. LD is the first free slot, so the loop stops before it.
  std::vector<int> days() {
    std::vector<int> out;
    DOCTYPE d;
    for (int i = 1; i < doc::LD; ++i) {
      doc::UNPACK(doc::AD_[i], d);
      out.push_back(d.DAY * 100 + static_cast<int>(d.SUMMA));
    }
    return out;
  }
  testing::WorkDir dir;
};

TEST_F(Operations, PackingKeepsAnswerRecordsWhole) {
  DOCTYPE d = op(5, 2, "comment", 12.5);
  d.Q[2] = "?abc";
  for (std::size_t i = 5; i <= 25; ++i) d.Q[2].image()[i] = static_cast<unsigned char>(i);  // data past the length
  d.Q[3] = std::string(25, 'x');
  // A text starting with "?" is stored as its full 28 bytes because data may follow its length;
  // other texts take their length plus 2, hence 27 for 25 characters and 2 for an empty one.
  EXPECT_EQ(doc::LENQ(d.Q[2]), 28);
  EXPECT_EQ(doc::LENQ(d.Q[3]), 27);
  EXPECT_EQ(doc::LENQ(d.Q[4]), 2);
  doc::PCOMPDOCTYPE p = doc::PACK(nullptr, d);
  // The first two bytes hold the packed size, low byte first: 21 fixed, 7 for the comment, 7 for
  // the first answer, 28 and 27 for the next two and 2 for each of the nine empty ones, 108 in
  // all.
  EXPECT_EQ(p[0] | (p[1] << 8), 21 + 7 + (5 + 2) + 28 + 27 + 9 * 2);
  DOCTYPE back;
  doc::UNPACK(p, back);
  EXPECT_EQ(back.Q[2].image(), d.Q[2].image());
  EXPECT_EQ(back.Q[3].view(), d.Q[3].view());
  EXPECT_EQ(back.COMMENT.view(), "comment");
  EXPECT_EQ(back.SUMMA, 12.5);
  EXPECT_EQ(back.DAY, 5);
  EXPECT_EQ(back.POS, 2);
  doc::free_packed(p);
  // The name is month, day and a three-digit number: 01, 05 and 002.
  EXPECT_EQ(doc::DFN_NAME(1, 5, 2), "0105002.txa");
  EXPECT_EQ(doc::SYM(2002, 3), "200203.f3p");
}

TEST_F(Operations, AMonthLoadsAndSavesBackByteForByte) {
  std::vector<DOCTYPE> ops;
  for (int i = 0; i < 50; ++i) {
    ops.push_back(op(1 + i % 28, 0, "op " + std::to_string(i), i));
    ops.back().Q[2] = "?answer";
  }
  const std::string bytes = file_of(ops);
  dir.write("200203.f3p", bytes);
  doc::LOADDOC(3);
  EXPECT_EQ(doc::LD, 51);
  EXPECT_EQ(doc::FNDOCMONTH(3), 50);
  // Nothing has changed since loading, so the range is opened by hand to make the save rewrite the
  // whole month.
  doc::FIRSTFORSAVING = 1;
  doc::LASTFORSAVING = doc::MAXDOC;
  ASSERT_TRUE(doc::SAVEDOC());
  EXPECT_EQ(dir.read("200203.f3p"), bytes);
  EXPECT_FALSE(dir.has("200203.f3j"));
}

TEST_F(Operations, AppendingWritesOnlyTheNewRecord) {
  const std::string bytes = file_of({op(1), op(2), op(3)});
  dir.write("200203.f3p", bytes);
  doc::LOADDOC(3);
  // Change the first record on disk behind the program's back: a save that rewrote it would
  // undo this.
  std::string changed = bytes;
  changed[3] = 'Z';
  dir.write("200203.f3p", changed);
  // Inserting at LD, the first free slot, appends, so just one record is waiting to be saved.
  optflags::G.CURDOC = doc::LD;
  optflags::DAY_ = 9;
  doc::INITD();
  ASSERT_TRUE(doc::SAVEDOC());
  std::string now = dir.read("200203.f3p");
  ASSERT_EQ(now.size(), 4 * doc::DOC_SIZE);
  // The altered byte must survive in front of the new record, which shows that the first three
  // records were not written again.
  EXPECT_EQ(now.substr(0, 3 * doc::DOC_SIZE), changed);
  EXPECT_EQ(now[3 * doc::DOC_SIZE + 1], 9);
}

TEST_F(Operations, AMissingMonthIsEmptyAndTheFirstSaveWritesEverything) {
  doc::LOADDOC(3);
  // A month without a file loads as empty instead of failing; LD is 1 because the first slot is
  // free.
  EXPECT_EQ(doc::LD, 1);
  optflags::G.CURDOC = 1;
  doc::INITD();
  optflags::G.CURDOC = 2;
  doc::INITD();
  doc::FIRSTFORSAVING = doc::MAXDOC;  // nothing pending, yet a new file takes all
  ASSERT_TRUE(doc::SAVEDOC());
  EXPECT_EQ(dir.read("200203.f3p").size(), 2 * doc::DOC_SIZE);
}

TEST_F(Operations, DeletionShrinksTheFileAndErasesTheDocument) {
  DOCTYPE with_doc = op(7);
  // With month 3 and day 7 this number names 0307005.txa, the document that must disappear
  // together with its operation.
  with_doc.DFN = 5;
  dir.write("200203.f3p", file_of({with_doc}));
  dir.write("0307005.txa", "document");
  doc::LOADDOC(3);
  optflags::G.CURDOC = 1;
  doc::DELD();
  EXPECT_TRUE(doc::CHANGEFLAG);
  // The current position stays at 1 even when the list has become empty.
  EXPECT_EQ(optflags::G.CURDOC, 1);
  EXPECT_EQ(doc::LD, 1);
  EXPECT_FALSE(dir.has("0307005.txa"));
  ASSERT_TRUE(doc::SAVEDOC());
  EXPECT_EQ(dir.read("200203.f3p").size(), 0u);
}

TEST_F(Operations, SortingIsStableAndTheCurrentOperationFollows) {
  dir.write("200203.f3p", file_of({op(10, 0, "", 1), op(10, 0, "", 2), op(5, 1, "", 3), op(5, 0, "", 4), op(3, 0, "", 5)}));
  doc::LOADDOC(3);
  optflags::G.CURDOC = 5;  // the day-3 operation
  doc::SORTD(false);
  // Day comes first, then position, then the earlier order: 504 has position 0 and passes 503 with
  // position 1, while 1001 and 1002 tie and keep their order.
  EXPECT_EQ(days(), (std::vector<int>{305, 504, 503, 1001, 1002}));
  EXPECT_EQ(optflags::G.CURDOC, 1);
  EXPECT_EQ(doc::FIRSTFORSAVING, 1);
  // Moved to the end, an operation lands after the others of its day and position.
  optflags::G.CURDOC = 4;
  doc::SORTD(true);
  EXPECT_EQ(days(), (std::vector<int>{305, 504, 503, 1002, 1001}));
  EXPECT_EQ(optflags::G.CURDOC, 5);
}

TEST_F(Operations, ExchangeRules) {
  // The sums number the operations 1 to 4. Operation 4 has no successor, 3 is followed by another
  // day, 2 by another position on the same day, and only 1 has a neighbour with equal day and
  // position.
  dir.write("200203.f3p", file_of({op(1, 0, "", 1), op(1, 0, "", 2), op(1, 1, "", 3), op(2, 1, "", 4)}));
  doc::LOADDOC(3);
  optflags::G.CURDOC = 4;
  EXPECT_EQ(doc::EXCHANGED(), " Нельзя пеpеставить опеpации, так как нет следующей опеpации"_866.str());
  optflags::G.CURDOC = 3;
  EXPECT_EQ(doc::EXCHANGED(), " Нельзя пеpеставить опеpации, так как следующая опеpация имеет дpугую дату"_866.str());
  optflags::G.CURDOC = 2;
  EXPECT_NE(doc::EXCHANGED().find("\x18\x19)"), std::string::npos);
  EXPECT_FALSE(doc::CHANGEFLAG);
  optflags::G.CURDOC = 1;
  EXPECT_EQ(doc::EXCHANGED(), "");
  EXPECT_EQ(days(), (std::vector<int>{102, 101, 103, 204}));
  // The current position moves along with the exchanged operation, and only the two swapped
  // records are marked for saving.
  EXPECT_EQ(optflags::G.CURDOC, 2);
  EXPECT_EQ(doc::FIRSTFORSAVING, 1);
  EXPECT_EQ(doc::LASTFORSAVING, 2);
}

TEST_F(Operations, StampsAndCodes) {
  optflags::USERNAMESTR = "NOSTAMP";
  optflags::G.CURDOC = 1;
  doc::LOADDOC(3);
  doc::INITD();
  DOCTYPE d;
  doc::UNPACK(doc::AD_[1], d);
  EXPECT_TRUE(d.COMMENT.empty());

  optflags::USERNAMESTR = "Петров"_866;
  auto c = unikey::NEWSTAMP("a long comment text that will be cut short here", 3, 7);
  // The layout adds up as 29 characters of text, a separator, 6 of the name, a separator, 10 of
  // time, a separator, the month letter and a 7-character code: 56.
  ASSERT_EQ(c.size(), 56u);
  EXPECT_EQ(c.view().substr(0, 29), std::string("a long comment text that will"));
  EXPECT_EQ(static_cast<unsigned char>(c[29]), 250);
  EXPECT_EQ(c.view().substr(48, 1), "C");
  EXPECT_EQ(c.view().substr(49), "AAA-001");
  std::string letter;
  EXPECT_EQ(unikey::SELECTUNIKEY_(c.view(), letter), "AAA-001");
  EXPECT_EQ(letter, "C");
  EXPECT_EQ(unikey::SELECTUSERFROMCOMMENT(c.view()), "Петров"_866.str());
  EXPECT_EQ(unikey::SELECTTIMEFROMCOMMENT(c.view()).size(), 10u);
  // The last argument of NEWSTAMP, 7, is the operation's position, and the new code is indexed
  // under it at once.
  EXPECT_EQ(opind::OPINDFINDNAME_("AAA-001"), 7);
  EXPECT_EQ(unikey::SELECTUNIKEY_("plain", letter), "");

  // The digits carry into the letters from the right: AAA-999 becomes AAB-000 and AZZ-999 becomes
  // BAA-000. After ZZZ-999 there is nothing to carry into, so the program ends with a message.
  unikey::UK = "AAA-999";
  EXPECT_EQ(unikey::NEXTUNIKEY().view(), "AAB-000");
  unikey::UK = "AZZ-999";
  EXPECT_EQ(unikey::NEXTUNIKEY().view(), "BAA-000");
  unikey::UK = "ZZZ-999";
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(unikey::NEXTUNIKEY(), ProgramExit);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("не могу создать новый уникальный код"), std::string::npos);
}

TEST_F(Operations, StartUpIndexingContinuesTheYearsCodes) {
  optflags::USERNAMESTR = "USER";
  dir.write("200203.f3p", file_of({op(3, 0, stamped('C', "AAB-123")), op(3), op(3), op(10, 0, stamped('C', "AAA-002"))}));
  // Days 0 and 40 do not stop the indexing: the code AAA-777 is still found, but January gets no
  // day entries.
  dir.write("200201.f3p", file_of({op(0, 0, stamped('A', "AAA-777")), op(40)}));  // impossible days
  // This file and the next repeat a code already used in March, so they would disturb the index if
  // they were taken for months of 2002.
  dir.write("200213.f3p", file_of({op(1, 0, stamped('A', "AAB-123"))}));  // not a month of the year
  dir.write("200112.f3p", file_of({op(1, 0, stamped('L', "AAB-123"))}));  // another year
  uni::INIT_UNI_UNIT();
  EXPECT_TRUE(uni::OPINDEXEDFLAG);
  // The highest code found becomes the current one, whatever its place in the file, so new codes
  // continue after it.
  EXPECT_EQ(unikey::UK.view(), "AAB-123");
  EXPECT_EQ(unikey::NEXTUNIKEY().view(), "AAB-124");
  EXPECT_EQ(opind::OPINDFINDNAME_("AAB-123"), 1);
  EXPECT_EQ(opind::OPINDFINDNAME_("AAA-002"), 4);
  EXPECT_EQ(opind::OPINDFINDNAME_("AAA-777"), 1);
  // DAYADDR gives the zero-based position of the day's first operation. Day 3 starts at 0, days
  // without operations repeat the last earlier start, so 9 still gives 0, and day 10 starts at 3;
  // days before the first operation give -1.
  EXPECT_EQ(doc::DAYADDR[3][1], -1);
  EXPECT_EQ(doc::DAYADDR[3][2], -1);
  EXPECT_EQ(doc::DAYADDR[3][3], 0);
  EXPECT_EQ(doc::DAYADDR[3][9], 0);
  EXPECT_EQ(doc::DAYADDR[3][10], 3);
  EXPECT_EQ(doc::DAYADDR[3][31], 3);
  EXPECT_EQ(doc::DAYADDR[1][1], -1);
  EXPECT_EQ(uni::month_of_file("200213.f3p"), 0);
  EXPECT_EQ(uni::month_of_file("200201.f3p"), 1);
  EXPECT_EQ(uni::month_of_file("200210.f3p"), 10);
}

// The month letter must agree with the file: C belongs to March, so finding it in April is fatal,
// and so is the same code twice within April. In both cases the file on disk must stay untouched.
TEST_F(Operations, StartUpIndexingStopsOnBadCodes) {
  optflags::USERNAMESTR = "USER";
  struct Case {
    std::string file;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"200204.f3p", file_of({op(1, 0, stamped('C', "AAB-123"))}), "Опеpация CAAB-123 встpетилась в апpеле"},
      {"200204.f3p", file_of({op(1, 0, stamped('D', "AAB-123")), op(2, 0, stamped('D', "AAB-123"))}),
       "Код опеpации DAAB-123 (AAB-123 не является уникальным"},
  };
  for (const auto& c : cases) {
    dir.write(c.file, c.bytes);
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(uni::INIT_UNI_UNIT(), ProgramExit);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(c.message), std::string::npos) << c.message;
    EXPECT_EQ(dir.read(c.file), c.bytes);
  }
}

TEST_F(Operations, DamagedMonthFilesAreRefused) {
  std::string bytes = file_of({op(1), op(2)});
  // Seven bytes short, the size is no longer a whole number of records. Loading and start-up
  // indexing each refuse it under their own error number.
  dir.write("200203.f3p", bytes.substr(0, bytes.size() - 7));
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(doc::LOADDOC(3), ProgramExit);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("DISK I/O ERROR 139"), std::string::npos);
  optflags::USERNAMESTR = "USER";
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(uni::INIT_UNI_UNIT(), ProgramExit);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("DISK I/O ERROR 8979"), std::string::npos);

  // 100000 records: refused before any is read (a sparse file costs no disk).
  ASSERT_EQ(::truncate(dir.file("200205.f3p").c_str(), 0), -1);
  // truncate() resizes existing files only and does not create one, so an empty file is written
  // first.
  dir.write("200205.f3p", "");
  // The size is an exact multiple of the 380-byte record, so the refusal comes from the number of
  // records and not from a partial one.
  ASSERT_EQ(::truncate(dir.file("200205.f3p").c_str(), 100000L * 380), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(doc::LOADDOC(5), ProgramExit);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Не могу загpузить слишком большой файл"), std::string::npos);
}

TEST_F(Operations, AFailedSaveLeavesTheMonthAsItWas) {
  std::vector<DOCTYPE> ops;
  for (int i = 1; i <= 30; ++i) ops.push_back(op(i, 0, "", i));
  const std::string before = file_of(ops);
  bool completed = false;
  // Each round fails a later I/O operation of the save, until a round finishes without meeting its
  // fault; every step of the save thus gets its turn to fail.
  for (long n = 1; !completed; ++n) {
    SCOPED_TRACE(n);
    dir.write("200203.f3p", before);
    // Unloading first makes the next call read March from the file just restored, not keep the
    // month edited in the last round.
    doc::LOADDOC(0);
    doc::LOADDOC(3);
    optflags::G.CURDOC = 10;
    doc::DELD();
    // The fault is armed only after loading and deleting, so the count begins with the save
    // itself.
    fio::fail_operation(n);
    bool ok = doc::SAVEDOC();
    fio::clear_faults();
    fio::clear_error();
    std::string now = dir.read("200203.f3p");
    EXPECT_FALSE(dir.has("200203.f3j"));
    if (ok) {
      completed = true;
      // Operation 10 is at index 9 of the vector.
      ops.erase(ops.begin() + 9);
      EXPECT_EQ(now, file_of(ops));
    } else {
      // A failed save must leave the old bytes complete, never a mixture of old and new records.
      EXPECT_EQ(now, before);
      EXPECT_LT(doc::FIRSTFORSAVING, doc::MAXDOC);  // still pending
    }
  }
}

TEST_F(Operations, AJournalLeftByACrashPutsTheMonthBackAtStart) {
  std::vector<DOCTYPE> ops;
  for (int i = 1; i <= 20; ++i) ops.push_back(op(i, 0, "", i));
  const std::string before = file_of(ops);
  dir.write("200203.f3p", before);
  doc::LOADDOC(3);
  optflags::G.CURDOC = 5;
  doc::DELD();
  // Every operation from the 4th on fails: the month cannot even be put back at once.
  int recovered = 0;
  for (long n = 3; n < 40; ++n) {
    dir.write("200203.f3p", before);
    // The pending range is set by hand each round, so every save starts from the same request
    // whatever the failed one before it left behind.
    doc::FIRSTFORSAVING = 4;
    doc::LASTFORSAVING = doc::MAXDOC;
    fio::fail_operation(n, true);
    bool ok = doc::SAVEDOC();
    fio::clear_faults();
    fio::clear_error();
    if (ok) break;
    // A journal still on disk means the month could not be restored during the save; the next
    // INIT_DOC_UNIT has to restore it and remove the journal.
    if (dir.has("200203.f3j")) {
      ++recovered;
      doc::INIT_DOC_UNIT();  // the next start
      EXPECT_FALSE(dir.has("200203.f3j"));
      EXPECT_EQ(dir.read("200203.f3p"), before) << n;
      // Reloading and deleting again gives the next round the same change to save.
      doc::LOADDOC(3);
      optflags::G.CURDOC = 5;
      doc::DELD();
    } else {
      EXPECT_EQ(dir.read("200203.f3p"), before) << n;
    }
  }
  // Guards the test itself: without at least one journal left behind, the recovery branch would
  // never have run.
  EXPECT_GT(recovered, 0);
  // An incomplete journal (cut before its end mark) is dropped and the month left alone.
  dir.write("200203.f3p", before);
  dir.write("200203.f3j", "TOVJRNL1\x01");
  doc::INIT_DOC_UNIT();
  EXPECT_FALSE(dir.has("200203.f3j"));
  EXPECT_EQ(dir.read("200203.f3p"), before);
}

TEST_F(Operations, FilterViewAndBack) {
  dir.write("200203.f3p", file_of({op(1, 0, "", 1), op(2, 0, "", 2), op(3, 0, "", 3), op(4, 0, "", 4)}));
  doc::LOADDOC(3);
  optflags::G.CURDOC = 3;
  // The predicate receives month positions and keeps 1 and 3. XNN_ maps a view position back to
  // the month, so view entry 2 is operation 3, and the current operation moves from 3 to 2 with
  // it.
  doc::SETFILTERON([](std::int32_t i) { return i % 2 == 1; });
  EXPECT_EQ(days(), (std::vector<int>{101, 303}));
  EXPECT_EQ(doc::XNN_[2], 3);
  EXPECT_EQ(optflags::G.CURDOC, 2);
  // While the view is on, XLD holds the number of operations in the whole month, 4.
  EXPECT_EQ(doc::XLD, 4);
  doc::SETFILTEROFF();
  EXPECT_EQ(days(), (std::vector<int>{101, 202, 303, 404}));
  EXPECT_EQ(optflags::G.CURDOC, 3);
  EXPECT_EQ(doc::LOADEDMONTH, 0);  // the next load reads the file again
}

TEST_F(Operations, DocumentNumbersAndReindexing) {
  DOCTYPE taken = op(7);
  taken.DFN = 2;
  optflags::USERNAMESTR = "USER";
  dir.write("200203.f3p", file_of({taken, op(7, 0, stamped('C', "AAA-005")), op(8, 0, stamped('C', "AAA-006"))}));
  dir.write("0307003.txa", "left by an earlier operation");
  doc::LOADDOC(3);
  DOCTYPE d = op(7);
  ASSERT_TRUE(doc::take_document_number(d));
  EXPECT_EQ(d.DFN, 3);  // 2 is taken by the month's operation; the file does not count first
  DOCTYPE e = op(7);
  ASSERT_TRUE(doc::take_document_number(e));
  // Number 3 counts as taken as soon as it is handed out, although no operation carrying it has
  // been stored.
  EXPECT_EQ(e.DFN, 4);
  doc::REINDEXMONTH();
  // The first operation has no stamp but still counts as a position, so the stamped ones are
  // indexed at 2 and 3.
  EXPECT_EQ(opind::OPINDFINDNAME_("AAA-005"), 2);
  EXPECT_EQ(opind::OPINDFINDNAME_("AAA-006"), 3);
}

}  // namespace
}  // namespace tov
