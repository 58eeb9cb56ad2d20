// Tree edits: new branches and postings, removal, moving, cut and paste, each checked in the
// tree and in the file saved after it.
#include <functional>
#include <string>

#include "forms/compunit.h"
#include "rules_support.h"

namespace tov::testing {
namespace {

using namespace rulesu;

// Runs edits on a small sample tree and compares the outline in memory, the refusal, the change
// flag and the saved file. The unit keeps its state in globals: RULES holds the tree, CAS points
// at the current node that MKCAS, MKGRP, cut_current and paste_cut work from, and CUTPTR holds one
// cut subtree, so a case sets CAS before such an edit. Paths given to at() are slot numbers from
// 1, not positions among the children: at({1, 2, 1}) is Cash, Out, '51 50'. An empty path gives
// the root, and every step but the last must land on an existing node.
PCAS at(std::initializer_list<int> path) {
  PCAS n = RULES.get();
  for (int s : path) n = child(n, s);
  return n;
}

// A row starts from the sample with CAS on the root and the flag clear. The last field tells of
// the flag alone: MKGRP and SWAPCAS alter the tree in rows that expect it to stay false, while new
// branches and removals set it.
struct Edit {
  const char* what;
  std::function<Refusal()> act;
  std::string refusal;     // UTF-8; empty when the edit is done
  int alt_digit;           // the key the refusal puts into the event record
  std::string after;       // the tree afterwards
  bool changes;            // sets the change flag
};

const std::string SAMPLE = "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}} 2:Bank 3:Store}";

// "n" + number, built without operator+ (g++ 12 warns falsely about that inlined form).
std::string numbered(char prefix, int i) {
  std::string s(1, prefix);
  s += std::to_string(i);
  return s;
}

// MKCAS leaves CAS where it is, so the new branches become siblings n0, n1 and so on under one
// node.
void fill(int count) {
  for (int i = 0; i < count; ++i) MKCAS(numbered('n', i));
}

TEST_F(RulesTest, TableOfTreeEdits) {
  const Edit edits[] = {
      {"new branch at the root goes into the first empty slot",
       [] { return MKCAS("Salary"); }, "", 0,
       "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}} 2:Bank 3:Store 4:Salary}", true},
      {"new branch under a group",
       [] { CAS = at({2}); return MKCAS("Pay"); }, "", 0,
       "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}} 2:Bank{1:Pay} 3:Store}", true},
      {"new branch under an operation type with postings is refused",
       [] { CAS = at({1, 1}); return MKCAS("X"); }, " Не могу создать ветвь, так как есть последующие пpоводки", 0,
       SAMPLE, false},
      {"new branch with the name of a sibling, folded, is refused",
       [] { return MKCAS("cash  "); }, " Не могу создать ветвь \"cash  \". Такая ветвь уже имеется.", 2, SAMPLE,
       false},
      {"new branch under a posting does nothing",
       [] { CAS = at({1, 1, 1}); return MKCAS("X"); }, "", 0, SAMPLE, false},
      {"the sixteenth branch is refused",
       [] { CAS = at({3}); fill(15); RULESU_CHANGEFLAG = false; return MKCAS("X"); },
       " Не могу создать новую ветвь. Слишком много ветвей от одной ветви.", 2,
       "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}} 2:Bank 3:Store{1:n0 2:n1 3:n2 4:n3 5:n4 6:n5 "
       "7:n6 8:n7 9:n8 10:n9 11:n10 12:n11 13:n12 14:n13 15:n14}}",
       false},
      {"new posting under an operation type",
       [] { CAS = at({1, 2}); return MKGRP("51 71"); }, "", 0,
       "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50' 2:'51 71'}} 2:Bank 3:Store}", false},
      {"new posting on a posting goes beside it",
       [] { CAS = at({1, 1, 1}); return MKGRP("50 90"); }, "", 0,
       "R{1:Cash{1:In{1:'50 51' 2:'50 62' 3:'50 90'} 2:Out{1:'51 50'}} 2:Bank 3:Store}", false},
      {"new posting under an empty branch makes it an operation type",
       [] { CAS = at({2}); return MKGRP(""); }, "", 0,
       "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}} 2:Bank{1:''} 3:Store}", false},
      {"new posting under a group of branches is refused",
       [] { CAS = at({1}); return MKGRP("50 51"); }, " Не могу создать пpоводку, так как есть последующие ветви", 0,
       SAMPLE, false},
      {"the sixteenth posting is refused",
       [] {
         CAS = at({1, 2});
         // Out already holds '51 50', so fourteen more fill its 15 slots. MKGRP moves CAS to the
         // new posting, and from there the next one goes beside it, so CAS need not be set again.
         for (int i = 0; i < 14; ++i) MKGRP(numbered('p', i));
         return MKGRP("X");
       },
       " Не могу добавить пpоводку, так как гpуппа пpоводок имеет пpедельный pазмеp", 0,
       "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50' 2:'p0' 3:'p1' 4:'p2' 5:'p3' 6:'p4' 7:'p5' 8:'p6' "
       "9:'p7' 10:'p8' 11:'p9' 12:'p10' 13:'p11' 14:'p12' 15:'p13'}} 2:Bank 3:Store}",
       false},
      {"removing a branch with children is refused",
       [] { return remove_node(at({1}), true); }, " Не могу удалить ветвь так как есть последующие ветви или пpоводки", 0,
       SAMPLE, false},
      {"removing answered no does nothing",
       [] { return remove_node(at({2}), false); }, "", 0, SAMPLE, false},
      {"removing a posting",
       [] { return remove_node(at({1, 1, 1}), true); }, "", 0,
       "R{1:Cash{1:In{2:'50 62'} 2:Out{1:'51 50'}} 2:Bank 3:Store}", true},
      {"removing the root with its children is refused",
       [] { return remove_node(RULES.get(), true); }, " Не могу удалить ветвь так как есть последующие ветви или пpоводки", 0,
       SAMPLE, false},
      {"moving down exchanges with the next sibling",
       [] { SWAPCAS(at({1})); return Refusal{}; }, "", 0,
       "R{1:Bank 2:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}} 3:Store}", false},
      {"moving the last of three down puts it first",
       [] { SWAPCAS(at({3})); return Refusal{}; }, "", 0,
       "R{1:Store 2:Bank 3:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}}}", false},
      {"moving down closes up the slots first",
       [] {
         CAS = at({1});
         // In now keeps 2:'50 62', then grows to 1:'50 70' 2:'50 62' 3:'50 80', then shrinks to
         // 1:'50 70' 3:'50 80'. SWAPCAS closes the gap, giving 1:'50 70' 2:'50 80', and exchanges
         // the two. The expected flag comes from the removals.
         remove_node(at({1, 1, 1}), true);  // In keeps only slot 2
         CAS = at({1, 1});
         MKGRP("50 70");              // slot 1
         MKGRP("50 80");              // slot 3
         remove_node(at({1, 1, 2}), true);  // slots 1 and 3 remain
         SWAPCAS(at({1, 1, 1}));
         return Refusal{};
       },
       "", 0, "R{1:Cash{1:In{1:'50 80' 2:'50 70'} 2:Out{1:'51 50'}} 2:Bank 3:Store}", true},
      {"moving an only child down leaves it in place",
       [] { SWAPCAS(at({1, 2, 1})); return Refusal{}; }, "", 0, SAMPLE, false},
      {"cutting the root is refused",
       [] { return cut_current(); }, " Нельзя отpезать коpень деpева", 0, SAMPLE, false},
      {"cut and paste moves a subtree to the first empty slot",
       [] {
         CAS = at({1, 1});
         cut_current();
         CAS = at({2});
         return paste_cut();
       },
       "", 0, "R{1:Cash{2:Out{1:'51 50'}} 2:Bank{1:In{1:'50 51' 2:'50 62'}} 3:Store}", true},
      {"pasting twice without a new cut is refused",
       [] {
         CAS = at({3});
         cut_current();
         CAS = at({2});
         // A successful paste empties CUTPTR, so the second call has nothing left to attach.
         paste_cut();
         RULESU_CHANGEFLAG = false;
         return paste_cut();
       },
       " Еще нечего клеить. Сначала нужно отpезать.", 0,
       "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}} 2:Bank{1:Store}}", false},
      {"pasting onto a posting is refused and keeps the cut",
       [] {
         CAS = at({3});
         cut_current();
         // Clearing the flag after the cut makes the row's false speak for the paste alone.
         RULESU_CHANGEFLAG = false;
         CAS = at({1, 1, 1});
         return paste_cut();
       },
       " Нельзя клеить к листу деpева", 0, "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}} 2:Bank}", false},
      {"pasting branches under an operation type is allowed",
       [] {
         CAS = at({3});
         cut_current();
         CAS = at({1, 1});
         // MKCAS refuses a branch beside postings, but paste_cut takes one, so In ends up holding
         // both kinds.
         return paste_cut();
       },
       "", 0, "R{1:Cash{1:In{1:'50 51' 2:'50 62' 3:Store} 2:Out{1:'51 50'}} 2:Bank}", true},
      {"pasting into a full branch does nothing and keeps the cut",
       [] {
         CAS = at({2});
         fill(15);
         CAS = at({3});
         cut_current();
         RULESU_CHANGEFLAG = false;
         CAS = at({2});
         return paste_cut();
       },
       "", 0,
       "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}} 2:Bank{1:n0 2:n1 3:n2 4:n3 5:n4 6:n5 7:n6 8:n7 "
       "9:n8 10:n9 11:n10 12:n11 13:n12 14:n13 15:n14}}",
       false},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.what);
    START_UNIT();
    // The row before saved its tree. Left in place, that file would be loaded by load_sample, and
    // Cash, Bank and Store would meet their own names there.
    std::filesystem::remove(dir.file("cas.rul"));
    load_sample();
    ASSERT_EQ(outline(*RULES), SAMPLE);
    // Raised by hand, so that a clear value after the edit proves the edit cleared it.
    TREE_READY = true;
    Refusal r = e.act();
    EXPECT_EQ(utf8(r.text), e.refusal);
    EXPECT_EQ(r.alt_digit, e.alt_digit);
    EXPECT_EQ(outline(*RULES), e.after);
    EXPECT_EQ(RULESU_CHANGEFLAG, e.changes);
    if (e.changes) {
      EXPECT_FALSE(TREE_READY);
    }
    EXPECT_FALSE(SAVERULES(true));
    EXPECT_EQ(saved_outline(), e.after);
    EXPECT_EQ(dir.read("cas.rul"), encode_tree(*RULES));
  }
}

TEST_F(RulesTest, CutAndPasteGiveTheSameSubtree) {
  load_sample();
  CAS = at({1});
  std::string before = encode_tree(*CAS);
  EXPECT_FALSE(cut_current());
  EXPECT_EQ(CAS, RULES.get());
  ASSERT_TRUE(CUTPTR);
  EXPECT_EQ(CUTPTR->PARENT, nullptr);
  EXPECT_EQ(outline(*RULES), "R{2:Bank 3:Store}");
  // CAS is on the root and slot 1 is empty again, so the paste puts Cash back where it was.
  EXPECT_FALSE(paste_cut());
  EXPECT_FALSE(CUTPTR);
  EXPECT_EQ(encode_tree(*at({1})), before);
  EXPECT_EQ(at({1})->PARENT, RULES.get());
  EXPECT_EQ(at({1, 1})->PARENT, at({1}));
}

TEST_F(RulesTest, CompiledProgramsGoWithTheirNodes) {
  // Every way a posting leaves the tree frees its program (the sanitizer build finds a leak).
  load_sample();
  // The three programs leave by three ways: In's second through INITCAS, Out's through
  // remove_node, and In's first inside a cut that the next cut replaces.
  for (int i : {1, 2}) at({1, 1, i})->POST.PROG = compunit::ALLOC_CMD();
  at({1, 2, 1})->POST.PROG = compunit::ALLOC_CMD();
  INITCAS(*at({1, 1, 2}), at({1, 1}), "50 63", true);
  EXPECT_EQ(at({1, 1, 2})->POST.PROG, nullptr);
  remove_node(at({1, 2, 1}), true);
  CAS = at({1, 1});
  cut_current();
  CAS = at({2});
  cut_current();  // replaces the earlier cut
  START_UNIT();
}

TEST_F(RulesTest, TheRootIsNeverRemoved) {
  load_empty();
  // A childless root meets no refusal for children, so a separate rule has to keep it; the call
  // returns without a message and without setting the flag.
  EXPECT_FALSE(remove_node(RULES.get(), true));
  ASSERT_TRUE(RULES);
  EXPECT_EQ(CAS, RULES.get());
  EXPECT_FALSE(RULESU_CHANGEFLAG);
  // The root is its own parent, so it has no siblings to change places with.
  SWAPCAS(RULES.get());
  EXPECT_EQ(outline(*RULES), "R");
}

TEST_F(RulesTest, ACutOutlivesTheRemovalOfItsFormerParent) {
  load_sample();
  CAS = at({1, 2, 1});
  cut_current();                        // Out is left empty
  // The cut posting no longer belongs to Out, so removing Out neither meets it as a child nor
  // frees it.
  EXPECT_FALSE(remove_node(at({1, 2}), true));
  CAS = at({2});
  EXPECT_FALSE(paste_cut());
  EXPECT_EQ(outline(*RULES), "R{1:Cash{1:In{1:'50 51' 2:'50 62'}} 2:Bank{1:'51 50'} 3:Store}");
  EXPECT_EQ(at({2, 1})->PARENT, at({2}));
}

TEST_F(RulesTest, AnUnpastedCutIsReplacedByTheNextOne) {
  load_sample();
  CAS = at({3});
  cut_current();
  CAS = at({2});
  // There is one place for a cut: Bank takes it, and Store is gone from both the tree and the cut.
  cut_current();
  EXPECT_EQ(outline(*CUTPTR, false), "Bank");
  EXPECT_EQ(outline(*RULES), "R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}}}");
}

TEST_F(RulesTest, OperationTypesAndTheirAmount) {
  load_sample();
  EXPECT_FALSE(LASTCAS(RULES.get()));
  EXPECT_FALSE(LASTCAS(at({1})));
  EXPECT_TRUE(LASTCAS(at({1, 1})));
  EXPECT_TRUE(LASTCAS(at({1, 1, 1})));
  EXPECT_TRUE(LASTCAS(at({2})));  // an empty branch holds no branch
  EXPECT_FALSE(CASUSESSUMMA(at({1, 1})));
  at({1, 1, 2})->POST.USESSUMMA = true;
  EXPECT_TRUE(CASUSESSUMMA(at({1, 1})));
  EXPECT_TRUE(CASUSESSUMMA(at({1, 1, 2})));
  EXPECT_FALSE(CASUSESSUMMA(at({1, 1, 1})));
  // Cash stands above a posting that uses the amount, but the answer covers a node's own postings,
  // not those of the branches below it.
  EXPECT_FALSE(CASUSESSUMMA(at({1})));
}

TEST_F(RulesTest, EditsStopAtTheDepthLimit) {
  load_empty();
  for (int i = 0; i < MAX_CAS_DEPTH; ++i) {
    // The root has depth 0, so the loop ends with CAS at depth 1000.
    ASSERT_FALSE(MKCAS("d"));
    CAS = child(CAS, 1);
  }
  EXPECT_EQ(cas_depth(CAS), MAX_CAS_DEPTH);
  Refusal r = MKCAS("deeper");
  EXPECT_EQ(r.text, " Глубина деpева не может пpевышать 1000 уpовней"_866.str());
  EXPECT_TRUE(MKGRP("50 51"));
  // A subtree with one level below its top fits under depth 998, not under depth 999.
  PCAS deepest = CAS;
  CAS = RULES.get();
  MKCAS("x");
  CAS = child(RULES.get(), 2);
  MKCAS("y");
  cut_current();
  // At depth 999 x would land on 1000 and y on 1001, so the paste is refused and the cut kept.
  CAS = deepest->PARENT;
  EXPECT_EQ(paste_cut().text, r.text);
  ASSERT_TRUE(CUTPTR);
  // Depth 998 puts x at 999 and y at 1000. Slot 1 holds the chain, so x lands in slot 2.
  CAS = deepest->PARENT->PARENT;
  EXPECT_FALSE(paste_cut());
  EXPECT_EQ(cas_depth(child(child(CAS, 2), 1)), MAX_CAS_DEPTH);
}

}  // namespace
}  // namespace tov::testing
