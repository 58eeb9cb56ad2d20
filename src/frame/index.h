// The name index: a character tree that maps short text keys to values, and the five lookups
// built on it (operations by unique code, extra-data records, extra parameters, fact groups,
// account codes).
//
// Every key is spelt out one character per tree level; each level is an unordered chain of
// sibling nodes (new nodes go to the head of their chain); the node reached by the last
// character carries the key's value. A value of 0 (nil) means "no value". Keys are compared
// byte by byte, case-sensitively. A key can be overwritten but never deleted singly.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tov::nametree {

// What one node counts for in the resources report, whatever its size in memory.
constexpr long NODE_BYTES = 13;

template <class Value>
struct Node {
  Value value{};
  Node* child = nullptr;
  Node* sibling = nullptr;
  unsigned char character = 0;
};

// One character tree. Nodes come from an arena owned by the tree, so that filling a large
// index costs one allocation per few thousand nodes and erasing it costs one release per block.
template <class Value>
class Tree {
 public:
  using NodeT = Node<Value>;

  Tree() = default;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  NodeT* root() const { return root_; }
  long node_count() const { return nodes_; }

  // The node of the chain starting at chain that carries character c, or nil.
  static NodeT* FINDOTHER(unsigned char c, NodeT* chain) {
    while (chain && chain->character != c) chain = chain->sibling;
    return chain;
  }

  // A new node with character c and no value, child or sibling.
  NodeT* MAKENEXT(unsigned char c) {
    if (used_ == CHUNK) {
      chunks_.push_back(std::make_unique<NodeT[]>(CHUNK));
      used_ = 0;
    }
    NodeT* n = &chunks_.back()[used_++];
    *n = NodeT{};
    n->character = c;
    ++nodes_;
    return n;
  }

  // Inserts key with value v, or overwrites the value when the key is present. The empty key
  // is never stored.
  void add(std::string_view key, Value v) {
    if (NodeT* node = node_for(key)) node->value = v;
  }

  // The node of the key's last character, made when missing (its value then is 0); nil for
  // the empty key. Lets a caller test and set a value with one walk.
  NodeT* node_for(std::string_view key) {
    if (key.empty()) return nullptr;
    NodeT** link = &root_;
    for (std::size_t i = 0;; ++i) {
      unsigned char c = static_cast<unsigned char>(key[i]);
      NodeT* node = FINDOTHER(c, *link);
      if (!node) {
        node = MAKENEXT(c);
        node->sibling = *link;
        *link = node;
      }
      if (i + 1 == key.size()) return node;
      if (!node->child) node->child = MAKENEXT(static_cast<unsigned char>(key[i + 1]));
      link = &node->child;
    }
  }

  // The value stored for key; 0 when the key is empty, absent, or only a prefix of keys.
  Value find(std::string_view key) const {
    if (key.empty()) return Value{};
    NodeT* chain = root_;
    NodeT* node = nullptr;
    for (char ch : key) {
      node = FINDOTHER(static_cast<unsigned char>(ch), chain);
      if (!node) return Value{};
      chain = node->child;
    }
    return node->value;
  }

  // Calls f(value) for every node that carries a value.
  template <class F>
  void for_each_value(F f) const {
    for (std::size_t k = 0; k < chunks_.size(); ++k) {
      std::size_t n = k + 1 == chunks_.size() ? used_ : CHUNK;
      for (std::size_t i = 0; i < n; ++i)
        if (chunks_[k][i].value) f(chunks_[k][i].value);
    }
  }

  // Releases every node; the tree is empty afterwards.
  void clear() {
    chunks_.clear();
    used_ = CHUNK;
    nodes_ = 0;
    root_ = nullptr;
  }

  // Makes the tree a single node (the placeholder root of the account index).
  void reset_to_placeholder(unsigned char c) {
    clear();
    root_ = MAKENEXT(c);
  }

 private:
  static constexpr std::size_t CHUNK = 4096;
  NodeT* root_ = nullptr;
  std::vector<std::unique_ptr<NodeT[]>> chunks_;
  std::size_t used_ = CHUNK;
  long nodes_ = 0;
};

}  // namespace tov::nametree

// Operations by unique code: the value is the operation's record number in its month file,
// from 1.
namespace tov::opind {
using POITYPE = nametree::Node<std::int32_t>*;
extern nametree::Tree<std::int32_t> OPINDI;
void INIT_OPIND_UNIT();  // empties the index
void OPINDADDNAME_(std::string_view key, std::int32_t value);
std::int32_t OPINDFINDNAME_(std::string_view key);
long UNLOADOPIND(bool free);  // bytes used; with free the index is emptied
void START_UNIT();
}  // namespace tov::opind

// Extra-data records by their first word, and the editor's remembered positions: the value is
// a record number from 1, or the remembered line or column.
namespace tov::indextrd {
using PITYPE = nametree::Node<std::int32_t>*;
extern nametree::Tree<std::int32_t> INDEXI;
void INDADDNAME(std::string_view key, std::int32_t value);
std::int32_t INDFINDNAME(std::string_view key);
void START_UNIT();
}  // namespace tov::indextrd

// Extra parameters by their combined key: the value points to the parameter's storage, which
// the index does not own.
namespace tov::index {
using PITYPE = nametree::Node<void*>*;
extern nametree::Tree<void*> INDEXI;
void INDEXADDNAME(std::string_view key, void* value);
void* INDEXFINDNAME(std::string_view key);
long UNLOADINDEX(bool free);
void START_UNIT();
}  // namespace tov::index

// Fact groups by key: the value is an interval record that belongs to the index.
namespace tov::findex {
// Where the facts of one group lie in the facts store (filled by the facts store).
struct INTERVALTYPE {
  std::int32_t FIRST = 0;
  std::int32_t LAST = 0;
};
using PINTERVALTYPE = INTERVALTYPE*;
using PITYPE = nametree::Node<PINTERVALTYPE>*;
extern nametree::Tree<PINTERVALTYPE> INDEXI;
// The index takes ownership of value; an interval record it replaces is released.
void FINDEXADDNAME(std::string_view key, PINTERVALTYPE value);
PINTERVALTYPE FINDEXFINDNAME(std::string_view key);
long FUNLOADINDEX(bool free);  // 13 bytes a node and 8 more a value
void START_UNIT();
}  // namespace tov::findex

// Account codes (and the keys of correspondence nodes): the value points to the account record
// or the correspondence node. The tree always holds a placeholder root whose character is a
// blank and whose value is nil.
namespace tov::quick {
using PUTYPE = nametree::Node<void*>*;
extern nametree::Tree<void*> QUICK;
void INITU();  // the placeholder root
void QUICKADDNAME(std::string_view key, void* value);
void* QUICKFINDNAME(std::string_view key);
void QUICKERASEALL();
void START_UNIT();
}  // namespace tov::quick
