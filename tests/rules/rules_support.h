// Helpers for the tree tests: a clean module in a fresh work directory, a compact outline of
// a tree, and fatal file checks caught as exceptions.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/cp866.h"
#include "base/exit.h"
#include "base/fileio.h"
#include "rules/rulesu.h"
#include "support/workdir.h"

namespace tov::testing {

// A failed file check, caught instead of ending the test process.
struct FatalIo {
  int place;
  int code;
};
inline void throw_fatal_io(int place, int code) { throw FatalIo{place, code}; }

inline std::string utf8(std::string_view cp866) { return cp866::to_utf8(cp866, cp866::LITERAL_TABLE); }
inline std::string cp(std::string_view utf8text) {
  std::string out;
  cp866::from_utf8(utf8text, out, cp866::LITERAL_TABLE);
  return out;
}

// R{1:Cash{1:In{1:'50 51'}} 2:Bank}: the root as R, branches by name, postings quoted, each
// child with its slot number (1..15); a balloon follows its node as [text].
inline std::string outline(const rulesu::CASTYPE& n, bool root = true) {
  std::string s;
  if (root) s = "R";
  else if (n.is_posting()) s = "'" + utf8(n.POST.RULE.view()) + "'";
  else s = utf8(n.NAME.view());
  if (n.BALLOON) s += "[" + utf8(n.BALLOON->view()) + "]";
  std::string kids;
  for (int i = 0; i < rulesu::CAS_SLOTS; ++i) {
    if (!n.CHILD[i]) continue;
    if (!kids.empty()) kids += " ";
    kids += std::to_string(i + 1) + ":" + outline(*n.CHILD[i], false);
  }
  if (!kids.empty()) s += "{" + kids + "}";
  return s;
}

inline rulesu::PCAS child(rulesu::PCAS n, int slot) { return n->CHILD[slot - 1].get(); }

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_exit_hook(throw_on_exit);
    fio::set_fatal_io_handler(throw_fatal_io);
    fio::clear_error();
    fio::clear_faults();
    rulesu::START_UNIT();
  }
  void TearDown() override {
    fio::clear_faults();
    fio::set_fatal_io_handler(nullptr);
    set_exit_hook(nullptr);
    rulesu::START_UNIT();
  }

  // Loads an empty work directory: a tree with only the root.
  void load_empty() { rulesu::LOADRULES(); }

  // R{1:Cash{1:In{1:'50 51' 2:'50 62'} 2:Out{1:'51 50'}} 2:Bank 3:Store}
  void load_sample() {
    using namespace rulesu;
    LOADRULES();
    PCAS root = RULES.get();
    MKCAS("Cash");
    MKCAS("Bank");
    MKCAS("Store");
    CAS = child(root, 1);
    MKCAS("In");
    MKCAS("Out");
    CAS = child(child(root, 1), 1);
    MKGRP("50 51");
    MKGRP("50 62");
    CAS = child(child(root, 1), 2);
    MKGRP("51 50");
    CAS = root;
    RULESU_CHANGEFLAG = false;
  }

  // The tree as the saved cas.rul gives it back.
  std::string saved_outline() {
    auto t = rulesu::decode_tree(dir.read("cas.rul"), nullptr, 108);
    return t.root ? outline(*t.root) : "unreadable: " + t.reason;
  }

  WorkDir dir;
};

}  // namespace tov::testing
