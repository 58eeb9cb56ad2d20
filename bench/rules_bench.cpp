// The operation-type tree of a large enterprise: 15 blocks of 15 groups of 10 operation types
// with 5 postings each (13,741 nodes), loaded from and saved to cas.rul (with its backup, flushed to
// the disk). nodes_per_second is the figure that counts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/fileio.h"
#include "frame/optflags.h"
#include "rules/rulesu.h"

namespace {

using namespace tov;
using namespace tov::rulesu;

struct RulesDir {
  std::string path;
  std::int64_t nodes = 0;
  RulesDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tovrk-rules-XXXXXX").string();
    path = std::string(::mkdtemp(tmpl.data())) + "/";
    optflags::WORKDIRNAME = path;
    START_UNIT();
    LOADRULES();
    for (int b = 0; b < 15; ++b) {
      CAS = RULES.get();
      MKCAS("block " + std::to_string(b));
      PCAS block = RULES->CHILD[static_cast<std::size_t>(b)].get();
      for (int g = 0; g < 15; ++g) {
        CAS = block;
        MKCAS("group " + std::to_string(g));
        PCAS group = block->CHILD[static_cast<std::size_t>(g)].get();
        for (int t = 0; t < 10; ++t) {
          CAS = group;
          MKCAS("type " + std::to_string(t));
          for (int p = 0; p < 5; ++p) {
            CAS = group->CHILD[static_cast<std::size_t>(t)].get();
            MKGRP("60 51 (A1*" + std::to_string(p + 1) + ")");
          }
        }
      }
    }
    nodes = TOTALOLDCASSIZE(RULES.get()) / static_cast<std::int64_t>(CAS_RECORD_SIZE);
    SAVERULES(true);
  }
  ~RulesDir() {
    START_UNIT();
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

RulesDir& dir() {
  static RulesDir d;
  return d;
}

void BM_LoadRules(benchmark::State& state) {
  RulesDir& d = dir();
  for (auto _ : state) {
    LOADRULES();
    benchmark::DoNotOptimize(RULES.get());
  }
  state.counters["nodes_per_second"] =
      benchmark::Counter(static_cast<double>(d.nodes) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadRules)->Unit(benchmark::kMillisecond);

void BM_SaveRules(benchmark::State& state) {
  RulesDir& d = dir();
  LOADRULES();
  for (auto _ : state) SAVERULES(true);
  state.counters["nodes_per_second"] =
      benchmark::Counter(static_cast<double>(d.nodes) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveRules)->Unit(benchmark::kMillisecond);

}  // namespace
