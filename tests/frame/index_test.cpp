/*
 * Exercises the name indexes, which keep keys as character trees: each character of a key takes a
 * node, and keys with a common beginning share its nodes. The same add, find and measure-or-erase
 * behaviour is checked for plain numbers, for pointers and for interval records. The indexes are
 * global, so each test starts its unit again before adding keys.
 */
#include <gtest/gtest.h>

#include "frame/index.h"

namespace tov {
namespace {

TEST(NameIndex, KeysPrefixesAndOverwrite) {
  opind::INIT_OPIND_UNIT();
  opind::OPINDADDNAME_("ABC", 7);
  EXPECT_EQ(opind::OPINDFINDNAME_("ABC"), 7);
  EXPECT_EQ(opind::OPINDFINDNAME_("AB"), 0);
  EXPECT_EQ(opind::OPINDFINDNAME_("ABCD"), 0);
  EXPECT_EQ(opind::OPINDFINDNAME_(""), 0);
  EXPECT_EQ(opind::OPINDFINDNAME_("abc"), 0);  // case matters
  long nodes = opind::OPINDI.node_count();
  opind::OPINDADDNAME_("ABC", 9);  // second value wins, no new nodes
  EXPECT_EQ(opind::OPINDFINDNAME_("ABC"), 9);
  EXPECT_EQ(opind::OPINDI.node_count(), nodes);
  opind::OPINDADDNAME_("AB", 4);  // stored in the existing node for B
  EXPECT_EQ(opind::OPINDI.node_count(), nodes);
  EXPECT_EQ(opind::OPINDFINDNAME_("AB"), 4);
  EXPECT_EQ(opind::OPINDFINDNAME_("ABC"), 9);
  opind::OPINDADDNAME_("", 5);  // never stored
  EXPECT_EQ(opind::OPINDI.node_count(), nodes);
  // The last add of a key decides its value, so adding 0 works like removing the name from
  // lookups.
  opind::OPINDADDNAME_("ABX", 0);  // a value of 0 reads as absent
  EXPECT_EQ(opind::OPINDFINDNAME_("ABX"), 0);
}

std::string key_of(int i) {
  // 7919 shares no factor with 100000, so the 5000 numbers are all different; i = 13 gives 102947,
  // hence "2947K". The closing K keeps any key from being the beginning of another, although many
  // share leading digits.
  std::string s = std::to_string(i * 7919 % 100000);
  s += 'K';
  return s;
}

TEST(NameIndex, ManyKeysWithSharedPrefixes) {
  opind::INIT_OPIND_UNIT();
  for (int i = 1; i <= 5000; ++i) opind::OPINDADDNAME_(key_of(i), i);
  for (int i = 1; i <= 5000; ++i) ASSERT_EQ(opind::OPINDFINDNAME_(key_of(i)), i);
  // Bytes with the high bit set are ordinary characters.
  opind::OPINDADDNAME_("\xE0\xFF", 3);
  EXPECT_EQ(opind::OPINDFINDNAME_("\xE0\xFF"), 3);
}

TEST(NameIndex, MeasureAndErase) {
  opind::INIT_OPIND_UNIT();
  opind::OPINDADDNAME_("ABC", 1);  // 3 nodes
  // The measure is 13 per node: 3 * 13 = 39. The argument chooses whether the tree is also erased,
  // and the size returned is the same either way.
  EXPECT_EQ(opind::UNLOADOPIND(false), 39);
  EXPECT_EQ(opind::OPINDFINDNAME_("ABC"), 1);  // measuring changes nothing
  EXPECT_EQ(opind::UNLOADOPIND(true), 39);
  EXPECT_EQ(opind::OPINDFINDNAME_("ABC"), 0);
  EXPECT_EQ(opind::UNLOADOPIND(false), 0);

  index::START_UNIT();
  int storage = 0;
  index::INDEXADDNAME("P1", &storage);
  EXPECT_EQ(index::INDEXFINDNAME("P1"), &storage);
  // Two nodes, 2 * 13 = 26. The pointer's target is a local variable, so erasing this index must
  // leave it alone.
  EXPECT_EQ(index::UNLOADINDEX(true), 26);
  EXPECT_EQ(index::INDEXFINDNAME("P1"), nullptr);
}

TEST(NameIndex, FactIndexOwnsItsIntervals) {
  findex::START_UNIT();
  findex::FINDEXADDNAME("AB", new findex::INTERVALTYPE{1, 2});
  findex::FINDEXADDNAME("AC", new findex::INTERVALTYPE{3, 4});
  findex::FINDEXADDNAME("AC", new findex::INTERVALTYPE{5, 6});  // the old record is released
  EXPECT_EQ(findex::FINDEXFINDNAME("AC")->FIRST, 5);
  // A is shared, so the two keys need three nodes; each key holds one interval of 8, the replaced
  // one no longer counting.
  EXPECT_EQ(findex::FUNLOADINDEX(false), 3 * 13 + 2 * 8);
  EXPECT_EQ(findex::FUNLOADINDEX(true), 3 * 13 + 2 * 8);
  EXPECT_EQ(findex::FINDEXFINDNAME("AB"), nullptr);
}

TEST(NameIndex, AccountIndexPlaceholderRoot) {
  quick::START_UNIT();
  EXPECT_EQ(quick::QUICKFINDNAME(" "), nullptr);
  int acnt = 0;
  quick::QUICKADDNAME("10", &acnt);
  EXPECT_EQ(quick::QUICKFINDNAME("10"), &acnt);
  quick::QUICKERASEALL();
  EXPECT_EQ(quick::QUICKFINDNAME("10"), nullptr);
  // This index keeps one node even when emptied, and looking up its blank name must still give
  // null, not the root's contents.
  EXPECT_EQ(quick::QUICK.node_count(), 1);
  EXPECT_EQ(quick::QUICKFINDNAME(" "), nullptr);

  indextrd::START_UNIT();
  indextrd::INDADDNAME("form.rpt scrline ", 12);
  EXPECT_EQ(indextrd::INDFINDNAME("form.rpt scrline "), 12);
  EXPECT_EQ(indextrd::INDFINDNAME("form.rpt curline "), 0);
}

}  // namespace
}  // namespace tov
