/*
 * Wraps five separate character trees in functions that add, find and empty, one namespace per
 * tree. A lookup returns 0 or nil for an absent key, so a stored zero looks the same as none. Most
 * of the trees simply drop their values when cleared, but findex owns its records and has to
 * delete them as well.
 */
#include "frame/index.h"

namespace tov {

namespace opind {
nametree::Tree<std::int32_t> OPINDI;

// Start-up indexing may run more than once in a run; the old nodes are released rather than
// dropped.
void INIT_OPIND_UNIT() { OPINDI.clear(); }
void OPINDADDNAME_(std::string_view key, std::int32_t value) { OPINDI.add(key, value); }
std::int32_t OPINDFINDNAME_(std::string_view key) { return OPINDI.find(key); }
long UNLOADOPIND(bool free) {
  long bytes = OPINDI.node_count() * nametree::NODE_BYTES;
  if (free) OPINDI.clear();
  return bytes;
}
void START_UNIT() { INIT_OPIND_UNIT(); }
}  // namespace opind

namespace indextrd {
nametree::Tree<std::int32_t> INDEXI;
void INDADDNAME(std::string_view key, std::int32_t value) { INDEXI.add(key, value); }
std::int32_t INDFINDNAME(std::string_view key) { return INDEXI.find(key); }
void START_UNIT() { INDEXI.clear(); }
}  // namespace indextrd

namespace index {
nametree::Tree<void*> INDEXI;
void INDEXADDNAME(std::string_view key, void* value) { INDEXI.add(key, value); }
void* INDEXFINDNAME(std::string_view key) { return INDEXI.find(key); }
long UNLOADINDEX(bool free) {
  long bytes = INDEXI.node_count() * nametree::NODE_BYTES;
  if (free) INDEXI.clear();
  return bytes;
}
void START_UNIT() { INDEXI.clear(); }
}  // namespace index

namespace findex {
nametree::Tree<PINTERVALTYPE> INDEXI;

void FINDEXADDNAME(std::string_view key, PINTERVALTYPE value) {
  auto* node = INDEXI.node_for(key);
  if (!node) return;
  // Adding the same pointer again must not delete it, since it is about to be stored once more.
  if (node->value && node->value != value) delete node->value;
  node->value = value;
}
PINTERVALTYPE FINDEXFINDNAME(std::string_view key) { return INDEXI.find(key); }
long FUNLOADINDEX(bool free) {
  long bytes = INDEXI.node_count() * nametree::NODE_BYTES;
  // Records are deleted before clear(), which frees only the nodes and would lose the pointers.
  // Two nodes with one record count as 2 * 13 + 8 = 34 bytes.
  INDEXI.for_each_value([&](PINTERVALTYPE v) {
    bytes += 8;
    if (free) delete v;
  });
  if (free) INDEXI.clear();
  return bytes;
}
void START_UNIT() { FUNLOADINDEX(true); }
}  // namespace findex

namespace quick {
nametree::Tree<void*> QUICK;
// The tree is never empty after this: node_count() is 1.
void INITU() { QUICK.reset_to_placeholder(' '); }
void QUICKADDNAME(std::string_view key, void* value) { QUICK.add(key, value); }
void* QUICKFINDNAME(std::string_view key) { return QUICK.find(key); }
void QUICKERASEALL() { INITU(); }
void START_UNIT() { INITU(); }
}  // namespace quick

}  // namespace tov
