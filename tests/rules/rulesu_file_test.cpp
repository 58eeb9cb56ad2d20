// cas.rul and fragment files: the record layout, loading, saving, and damaged files.
#include <string>

#include "base/codec.h"
#include "frame/optflags.h"
#include "rules_support.h"

namespace tov::testing {
namespace {

using namespace rulesu;

// One record by hand: kind, parent value, text, balloon, child values.
std::string record(int kind, std::string_view text, std::initializer_list<int> children = {},
                   std::string_view balloon = {}, std::uint32_t marker = 0) {
  // Offsets in the 321 bytes: kind at 0, parent link at 1, text at 5 with 51 bytes, balloon marker
  // at 56, balloon at 60 with 201 bytes, and 15 child links of 4 bytes each from 261.
  std::string out;
  codec::Writer w(out);
  w.u8(static_cast<std::uint8_t>(kind)).u32(0x12345678);
  w.str(ShortString<50>(text));
  w.u32(marker);
  w.str(ShortString<200>(balloon));
  for (int i = 0; i < CAS_SLOTS; ++i) w.u32(0);
  // The zeros have brought the record to its full length, so the writer can go back; slot 15 lands
  // on 261 + 4 * 14 = 317. Any non-zero value promises a child record.
  for (int slot : children) {
    w.seek(261 + 4 * (slot - 1));
    w.u32(0xDEADBEEF);
  }
  return out;
}

TEST_F(RulesTest, RootOnlyTreeSavesAsOneRecordAndLoadsBack) {
  load_empty();
  ASSERT_TRUE(RULES);
  EXPECT_EQ(RULES->NAME, "Деpево видов опеpаций"_866);
  EXPECT_EQ(RULES->PARENT, RULES.get());
  EXPECT_EQ(CAS, RULES.get());
  EXPECT_FALSE(SAVERULES(true));
  std::string bytes = dir.read("cas.rul");
  ASSERT_EQ(bytes.size(), 321u);
  codec::Reader r(bytes);
  EXPECT_EQ(r.u8(), 0);           // a branch
  // The root is its own parent, so its link is not null and goes out as 1.
  EXPECT_EQ(r.u32(), 1u);         // a parent link is present
  EXPECT_EQ(r.str<50>(), "Деpево видов опеpаций"_866);
  EXPECT_EQ(r.u32(), 0u);         // no balloon
  r.seek(261);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(r.u32(), 0u);

  START_UNIT();
  LOADRULES();
  EXPECT_EQ(outline(*RULES), "R");
  EXPECT_EQ(TREE_STR_COUNTER, 1);
  EXPECT_EQ(RULES->PARENT, RULES.get());
}

TEST_F(RulesTest, BalloonsAreCutTo200AndBlankOnesDropped) {
  load_empty();
  MKCAS("A");
  MKCAS("B");
  // Memory allows 255 characters where the file field allows 200, so the cut happens on saving,
  // and 30 of these 230 are lost.
  child(RULES.get(), 1)->BALLOON = std::make_unique<ShortString<255>>(std::string(230, 'x'));
  child(RULES.get(), 2)->BALLOON = std::make_unique<ShortString<255>>(std::string(5, ' '));
  SAVERULES(true);
  std::string bytes = dir.read("cas.rul");
  ASSERT_EQ(bytes.size(), 3 * 321u);
  // Records stand in depth-first order with no index, so A starts at 321 and B at 642.
  std::string second = bytes.substr(321, 321), third = bytes.substr(642, 321);
  codec::Reader a(second);
  a.seek(56);
  EXPECT_EQ(a.u32(), BALLOON_MARKER);
  EXPECT_EQ(a.str<200>().view(), std::string(200, 'x'));
  codec::Reader b(third);
  b.seek(56);
  EXPECT_EQ(b.u32(), BALLOON_MARKER);  // written as it stands, dropped when read

  START_UNIT();
  LOADRULES();
  EXPECT_EQ(outline(*RULES), "R{1:A[" + std::string(200, 'x') + "] 2:B}");
}

TEST_F(RulesTest, PostingRuleOf48CharactersSurvivesAndHasNoName) {
  load_empty();
  // 12 characters and 36 digits make 48, the limit of a rule, though the text field in the record
  // has room for 50.
  std::string rule = "60 51 (A1*2)" + std::string(36, '7');
  ASSERT_EQ(rule.size(), 48u);
  MKCAS("T");
  CAS = child(RULES.get(), 1);
  MKGRP(rule + "overflow");
  EXPECT_EQ(CAS->POST.RULE.view(), rule);
  SAVERULES(true);
  START_UNIT();
  LOADRULES();
  PCAS p = child(child(RULES.get(), 1), 1);
  ASSERT_TRUE(p->is_posting());
  EXPECT_EQ(p->POST.RULE.view(), rule);
  EXPECT_TRUE(p->NAME.empty());
  EXPECT_EQ(p->PARENT, child(RULES.get(), 1));
}

TEST_F(RulesTest, LoadFollowsChildSlotsInOrderAndCutsNames) {
  // Children in slots 2 and 15, a posting under slot 2; pointer values of any kind.
  std::string file = record(0, "root", {2, 15}) + record(0, std::string(40, 'n'), {1}) +
                     record(1, std::string(50, 'r')) + record(0, "last", {}, "  hint ", BALLOON_MARKER);
  // The posting comes third in the file, since slot 2 is read with all that lies under it before
  // slot 15.
  dir.write("cas.rul", file);
  LOADRULES();
  EXPECT_EQ(outline(*RULES), "R{2:" + std::string(25, 'n') + "{1:'" + std::string(48, 'r') +
                                 "'} 15:last[  hint ]}");
  EXPECT_EQ(TREE_STR_COUNTER, 4);
  // Saved again, the pointer values become 0 and 1 and the texts their cut forms.
  SAVERULES(true);
  std::string saved = dir.read("cas.rul");
  // The size depends on the number of nodes alone: four nodes are 1284 bytes, however much text
  // was cut.
  EXPECT_EQ(saved.size(), file.size());
  codec::Reader r(saved);
  r.seek(261 + 4);
  EXPECT_EQ(r.u32(), 1u);
  EXPECT_EQ(dir.read("cas.bak"), file);
}

TEST_F(RulesTest, SavingKeepsThePreviousFileAsBackup) {
  load_sample();
  SAVERULES(true);
  std::string first = dir.read("cas.rul");
  MKCAS("More");
  EXPECT_TRUE(RULESU_CHANGEFLAG);
  SAVERULES(true);
  EXPECT_FALSE(RULESU_CHANGEFLAG);
  EXPECT_EQ(dir.read("cas.bak"), first);
  EXPECT_EQ(saved_outline(), outline(*RULES));
  // Loaded and saved again, the file comes back byte for byte.
  std::string second = dir.read("cas.rul");
  START_UNIT();
  LOADRULES();
  SAVERULES(true);
  EXPECT_EQ(dir.read("cas.rul"), second);
}

struct Damage {
  const char* what;
  std::string bytes;
};

TEST_F(RulesTest, DamagedCasRulEndsWithPlaceCode108) {
  std::string deep;
  // One round more than the limit: the branch records take depths 0 to 1000, and the posting would
  // stand at 1001.
  for (int i = 0; i <= MAX_CAS_DEPTH; ++i) deep += record(0, "d", {1});
  deep += record(1, "50 51");
  const Damage cases[] = {
      {"empty file", ""},
      {"truncated root", record(0, "root").substr(0, 300)},
      {"child slots promise records that are missing", record(0, "root", {1, 2}) + record(0, "a")},
      {"a child record cut short", record(0, "root", {1}) + record(0, "a").substr(0, 100)},
      {"a posting as the root", record(1, "50 51")},
      {"nested deeper than the limit", deep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("cas.rul", c.bytes);
    START_UNIT();
    try {
      LOADRULES();
      ADD_FAILURE() << "loaded";
    } catch (const FatalIo& e) {
      EXPECT_EQ(e.place, 108);
      EXPECT_NE(e.code, 0);
    }
    // An empty or broken file must stay as found; only a missing one is taken for a new tree.
    EXPECT_EQ(dir.read("cas.rul"), c.bytes);  // nothing written over it
  }
}

TEST_F(RulesTest, MangledFilesLoadOrEndWithThePlaceCodeButNeverCrash) {
  load_sample();
  std::string good = encode_tree(*RULES);
  std::uint32_t seed = 12345;
  // The seed is fixed, so a failing round repeats. The low bits of such a generator have short
  // periods, so the value is taken from bits 8 to 23; its range up to 65535 reaches past the
  // sample's nine records of 321 bytes.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  for (int round = 0; round < 300; ++round) {
    std::string bytes = good;
    for (int k = 0, n = 1 + static_cast<int>(next() % 8); k < n; ++k) bytes[next() % bytes.size()] = static_cast<char>(next());
    // Every third round also loses its tail; the new length is below the old one and may be 0.
    if (round % 3 == 0) bytes.resize(next() % bytes.size());
    dir.write("cas.rul", bytes);
    START_UNIT();
    try {
      LOADRULES();
      ASSERT_TRUE(RULES);
      EXPECT_FALSE(RULES->is_posting());
      // Each loaded node needs a record of its own, so the tree can never take more bytes than the
      // file had.
      EXPECT_LE(TOTALOLDCASSIZE(RULES.get()), static_cast<std::int64_t>(bytes.size()));
    } catch (const FatalIo& e) {
      EXPECT_EQ(e.place, 108);
    }
  }
}

TEST_F(RulesTest, DeepestAllowedNestingLoads) {
  std::string deep;
  for (int i = 0; i < MAX_CAS_DEPTH; ++i) deep += record(0, "d", {1});
  deep += record(1, "50 51");
  dir.write("cas.rul", deep);
  LOADRULES();
  PCAS n = RULES.get();
  int depth = 0;
  while (!n->is_posting()) n = child(n, 1), ++depth;
  EXPECT_EQ(depth, MAX_CAS_DEPTH);
  EXPECT_EQ(cas_depth(n), MAX_CAS_DEPTH);
  SAVERULES(true);
  EXPECT_EQ(dir.read("cas.rul").size(), deep.size());
  START_UNIT();  // frees a deep tree without deep recursion
}

TEST_F(RulesTest, MissingCasRulGivesANewRootButAnUnopenableOneIsFatal) {
  LOADRULES();
  EXPECT_EQ(outline(*RULES), "R");
  EXPECT_FALSE(dir.has("cas.rul"));  // nothing written at load
  START_UNIT();
  // A directory of that name exists but cannot be opened as a file. Place 109 marks the failed
  // open, while damage found in the contents ends with 108.
  std::filesystem::create_directory(dir.file("cas.rul"));
  try {
    LOADRULES();
    ADD_FAILURE() << "loaded";
  } catch (const FatalIo& e) {
    EXPECT_EQ(e.place, 109);
  }
}

TEST_F(RulesTest, EveryFailingFileOperationOfALoadIsFatalWithItsPlace) {
  load_sample();
  SAVERULES(true);
  // n moves the fault one operation further each round, until a load runs to its end before
  // reaching it; by then each operation of a load has failed once.
  for (long n = 1;; ++n) {
    START_UNIT();
    fio::fail_operation(n);
    try {
      LOADRULES();
      fio::clear_faults();
      EXPECT_EQ(outline(*RULES), "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}} 2:Bank 3:Store}");
      break;
    } catch (const FatalIo& e) {
      EXPECT_TRUE(e.place == 108 || e.place == 109) << e.place;
    }
    ASSERT_LT(n, 100);
  }
}

TEST_F(RulesTest, EveryFailingFileOperationOfASaveLeavesTheOldFile) {
  load_sample();
  SAVERULES(true);
  std::string before = dir.read("cas.rul");
  // Makes the tree differ from the file, so that an early overwrite would show.
  MKCAS("New");
  for (long n = 1;; ++n) {
    fio::fail_operation(n);
    try {
      SAVERULES(true);
      fio::clear_faults();
      break;
    } catch (const FatalIo& e) {
      fio::clear_faults();
      EXPECT_EQ(e.place, 106);
      // Whichever step fails, the old file is whole under its own name and the flag stays set, so
      // the save can be repeated.
      EXPECT_EQ(dir.read("cas.rul"), before);
      EXPECT_TRUE(RULESU_CHANGEFLAG);
    }
    ASSERT_LT(n, 100);
  }
  EXPECT_EQ(saved_outline(), outline(*RULES));
  // The failed attempts have not used up the backup: it holds the file from before the first of
  // them.
  EXPECT_EQ(dir.read("cas.bak"), before);
}

TEST_F(RulesTest, FragmentWrittenAndReadBackIsTheSameSubtree) {
  load_sample();
  CAS = child(RULES.get(), 1);
  std::string subtree = outline(*CAS, false);
  TREEFRAGMENTNAME = std::string_view("cash.rul");
  EXPECT_FALSE(save_fragment());
  // A fragment has the layout of cas.rul, with the current node's record first in place of the
  // root's.
  EXPECT_EQ(dir.read("cash.rul"), encode_tree(*CAS));
  EXPECT_FALSE(RULESU_CHANGEFLAG);  // writing a fragment does not change the tree

  CAS = child(RULES.get(), 2);
  // Loading fills the cut and leaves the tree alone; paste_cut then does the attaching, just as
  // after cut_current.
  ASSERT_TRUE(load_fragment());
  ASSERT_TRUE(CUTPTR);
  EXPECT_EQ(CUTPTR->PARENT, nullptr);
  EXPECT_EQ(outline(*CUTPTR, false), subtree);
  EXPECT_FALSE(paste_cut());
  EXPECT_EQ(outline(*RULES), "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}} "
                             "2:Bank{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}}} 3:Store}");
  EXPECT_EQ(child(child(RULES.get(), 2), 1)->PARENT, child(RULES.get(), 2));
  EXPECT_EQ(encode_tree(*child(child(RULES.get(), 2), 1)), dir.read("cash.rul"));
}

TEST_F(RulesTest, DamagedFragmentIsRefusedAndTheTreeStaysAsItWas) {
  load_sample();
  CAS = child(RULES.get(), 3);
  cut_current();  // an earlier cut, still waiting to be pasted
  std::string tree = outline(*RULES);
  const Damage cases[] = {
      {"truncated", record(0, "frag", {1}).substr(0, 200)},
      {"children missing", record(0, "frag", {1, 2}) + record(1, "50 51")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("1.rul", c.bytes);
    Refusal why;
    // 1.rul is the name used when TREEFRAGMENTNAME has not been set.
    EXPECT_FALSE(load_fragment(&why));
    EXPECT_EQ(why.text, " Ошибка чтения файла 1.rul. Фpагмент не загpужен."_866.str());
    ASSERT_TRUE(CUTPTR);
    // An earlier cut is given up only for a fragment that was read in full.
    EXPECT_EQ(outline(*CUTPTR, false), "Store");
    EXPECT_EQ(outline(*RULES), tree);
    // The error is taken back, so that a later file check does not trip over a fragment already
    // refused.
    EXPECT_EQ(fio::last_error(), 0);
  }
  // A read error half way is refused the same way.
  dir.write("1.rul", record(0, "frag", {1}) + record(1, "50 51"));
  fio::fail_operation(3);
  Refusal why;
  EXPECT_FALSE(load_fragment(&why));
  EXPECT_FALSE(why.text.empty());
  EXPECT_EQ(outline(*CUTPTR, false), "Store");
  // A missing fragment loads nothing and says nothing.
  std::filesystem::remove(dir.file("1.rul"));
  // The result is false both for a missing file and for a refused one, so only the text tells them
  // apart; the text of the last refusal has to go first.
  why = Refusal{};
  EXPECT_FALSE(load_fragment(&why));
  EXPECT_TRUE(why.text.empty());
  EXPECT_EQ(outline(*CUTPTR, false), "Store");
  // One that is there but cannot be opened is refused.
  std::filesystem::create_directory(dir.file("1.rul"));
  EXPECT_FALSE(load_fragment(&why));
  EXPECT_EQ(why.text, " Ошибка чтения файла 1.rul. Фpагмент не загpужен."_866.str());
  EXPECT_EQ(outline(*CUTPTR, false), "Store");
}

TEST_F(RulesTest, FragmentNamesStayInTheWorkDirectory) {
  load_sample();
  for (const char* name : {"../x.rul", "a/b.rul", "..", ""}) {
    SCOPED_TRACE(name);
    TREEFRAGMENTNAME = std::string_view(name);
    std::string refusal = " Непpавильное имя файла "_866.str() + name;
    EXPECT_EQ(save_fragment().text, refusal);
    Refusal why;
    EXPECT_FALSE(load_fragment(&why));
    EXPECT_EQ(why.text, refusal);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("../x.rul")));
}

TEST_F(RulesTest, FragmentOfAPostingLoadsAsAPosting) {
  load_sample();
  CAS = child(child(child(RULES.get(), 1), 1), 2);
  save_fragment();
  // A posting has no children here and makes one record. As the root of cas.rul it would be
  // refused, but a fragment may have it on top.
  EXPECT_EQ(dir.read("1.rul").size(), 321u);
  ASSERT_TRUE(load_fragment());
  EXPECT_TRUE(CUTPTR->is_posting());
  EXPECT_EQ(CUTPTR->POST.RULE, "50 62");
}

TEST_F(RulesTest, ClearTreeReadyInvalidatesBalances) {
  TREE_READY = true;
  optflags::NOBALANCE = false;
  CLEARTREEREADY();
  EXPECT_FALSE(TREE_READY);
  EXPECT_TRUE(optflags::NOBALANCE);
  TREE_READY = true;
  // The link works both ways: clearing the tree flag marks the balances as void, and clearing the
  // balance flags drops the tree flag.
  optflags::CLEARBALANCEFLAGS();
  EXPECT_FALSE(TREE_READY);
}

TEST_F(RulesTest, AnswerRecordKeepsAll26BytesOfASlot) {
  ShortString<25> slot;
  // Byte 0 is the length, 7, but bytes 8 to 25 are filled as well and have to come through, since
  // fields of the answer lie past the slot's own length.
  for (std::size_t i = 0; i < 26; ++i) slot.image()[i] = static_cast<unsigned char>(i == 0 ? 7 : 0x30 + i);
  STRTYPER a = slot_to_answer(slot);
  EXPECT_EQ(a.TEXT.size(), 7u);
  EXPECT_EQ(a.VAR1, static_cast<char>(0x30 + 11));
  EXPECT_EQ(a.VAR2, static_cast<char>(0x30 + 12));
  EXPECT_EQ(a.SPARE, 0x30 + 25);
  EXPECT_EQ(answer_to_slot(a).image(), slot.image());
}

}  // namespace
}  // namespace tov::testing
