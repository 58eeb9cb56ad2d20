// The data layer at full size: the chart of accounts (100 accounts, 20,000 subaccounts), start-up
// indexing of a year of 12 x 50,000 operations against plainly reading the same bytes, one
// month of 99,999 operations loaded, packed and saved, and lookups by code.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "accounts/account.h"
#include "base/cp866.h"
#include "base/fileio.h"
#include "frame/index.h"
#include "frame/mmenu.h"
#include "frame/optflags.h"
#include "operations/doc.h"
#include "operations/uni.h"
#include "operations/unikey.h"

namespace {

using namespace tov;

// One work directory for the whole run, filled once.
struct BenchDir {
  std::string path;
  BenchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tovrk-bench-XXXXXX").string();
    path = std::string(::mkdtemp(tmpl.data())) + "/";
  }
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
BenchDir& bench_dir() {
  static BenchDir d;
  optflags::WORKDIRNAME = d.path;
  optflags::G.YEAR = 2002;
  mmenu::YEARSTRING_ = "2002";
  return d;
}

void write(const std::string& name, const std::string& bytes) {
  fio::File f;
  f.create(bench_dir().path + name);
  f.write(bytes);
  f.close();
  fio::clear_error();
}

void make_chart() {
  bench_dir();  // every file goes to the bench's own work directory
  static bool made = false;
  if (made) return;
  made = true;
  quick::START_UNIT();
  account::LOADACCOUNTS();
  for (int a = 100; a >= 1; --a) {
    account::ACNT = account::ACCOUNTS;
    account::MKACNT(std::to_string(a));
  }
  for (auto* l = account::ACCOUNTS->SUBLIST; l; l = l->NEXT) {
    account::ACNT = l->ACNT;
    account::ACNT->SALDO = 0;
    for (int s = 200; s >= 1; --s) {
      // MKACNT rebuilds the account index each time; building 20,000 nodes goes by hand.
      auto* node = new account::ACNTTYPE;
      account::INITACNT(*node, account::ACNT, account::ACNT->CODE.str() + "." + std::to_string(s), "Субсчет"_866);
      node->SALDO = s;
      account::ACNT->SUBLIST = new account::ACNTLISTTYPE{node, account::ACNT->SUBLIST};
      account::ACNT->SUBNUM += 1;
    }
  }
  account::SAVEACCOUNTS(true, true);
}

std::string code_of(long n) {  // n from 1: AAA-001, AAA-002, ...
  std::string c = "AAA-000";
  c[6] = static_cast<char>('0' + n % 10);
  c[5] = static_cast<char>('0' + n / 10 % 10);
  c[4] = static_cast<char>('0' + n / 100 % 10);
  long l = n / 1000;
  c[2] = static_cast<char>('A' + l % 26);
  c[1] = static_cast<char>('A' + l / 26 % 26);
  c[0] = static_cast<char>('A' + l / 676 % 26);
  return c;
}

std::string month_bytes(int month, long ops, long first_code) {
  std::string out;
  out.reserve(static_cast<std::size_t>(ops) * doc::DOC_SIZE);
  unsigned char image[doc::DOC_SIZE];
  doc::DOCTYPE d;
  d.Q[1] = "Касса"_866;
  d.Q[2] = "Пpиход"_866;
  for (long i = 0; i < ops; ++i) {
    d.DAY = static_cast<std::int8_t>(1 + i * 31 / ops);
    d.SUMMA = static_cast<double>(i) * 1.01;
    std::string c(29, ' ');
    c += '\xFA';
    c += "Петров"_866.str();
    c += '\xFA';
    c += "0101120000";
    c += '\xFA';
    c += static_cast<char>(64 + month);
    c += code_of(first_code + i);
    d.COMMENT = c;
    doc::encode_doc(d, image);
    out.append(reinterpret_cast<const char*>(image), doc::DOC_SIZE);
  }
  return out;
}

constexpr long YEAR_OPS = 50000;

void make_year() {
  static bool made = false;
  if (made) return;
  made = true;
  for (int m = 1; m <= 12; ++m) write(doc::SYM(2002, m), month_bytes(m, YEAR_OPS, 1 + (m - 1) * YEAR_OPS));
}

void BM_ChartLoad(benchmark::State& state) {
  make_chart();
  for (auto _ : state) account::LOADACCOUNTS();
  state.counters["records/s"] = benchmark::Counter(20101, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ChartLoad)->Unit(benchmark::kMillisecond);

void BM_ChartSave(benchmark::State& state) {
  make_chart();
  account::LOADACCOUNTS();
  for (auto _ : state) account::SAVEACCOUNTS(true, true);
  state.counters["records/s"] = benchmark::Counter(20101, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ChartSave)->Unit(benchmark::kMillisecond);

void BM_AccountLookup(benchmark::State& state) {
  make_chart();
  account::LOADACCOUNTS();
  account::INITACACHE();
  std::vector<std::string> codes;
  for (int a = 1; a <= 100; ++a)
    for (int s = 1; s <= 200; s += 7) codes.push_back(std::to_string(a) + "." + std::to_string(s));
  for (auto _ : state)
    for (const auto& c : codes) benchmark::DoNotOptimize(account::ACNTP(c));
  state.counters["lookups/s"] = benchmark::Counter(static_cast<double>(codes.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AccountLookup);

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Start-up indexing of the year and, in the same run, plain reading of the same files' bytes
// from the page cache; the ratio is indexing speed over reading speed (the goal: at least 0.5).
void BM_YearIndexing(benchmark::State& state) {
  make_year();
  optflags::USERNAMESTR = "Петров"_866;
  double index_time = 0, read_time = 0;
  std::string buf(1 << 20, '\0');
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int m = 1; m <= 12; ++m) {
      fio::File f;
      f.open_read(bench_dir().path + doc::SYM(2002, m));
      while (f.read_some(buf.data(), buf.size()) > 0) {
      }
      f.close();
    }
    read_time += seconds_since(t0);
    auto t1 = std::chrono::steady_clock::now();
    uni::INIT_UNI_UNIT();
    index_time += seconds_since(t1);
  }
  fio::clear_error();
  double ops = 12.0 * YEAR_OPS * static_cast<double>(state.iterations());
  state.counters["index_ops/s"] = ops / index_time;
  state.counters["read_ops/s"] = ops / read_time;
  state.counters["index/read"] = read_time / index_time;
}
BENCHMARK(BM_YearIndexing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CodeLookup(benchmark::State& state) {
  make_year();
  optflags::USERNAMESTR = "Петров"_866;
  uni::INIT_UNI_UNIT();
  std::vector<std::string> codes;
  for (long n = 1; n <= 12 * YEAR_OPS; n += 97) codes.push_back(code_of(n));
  for (auto _ : state)
    for (const auto& c : codes) benchmark::DoNotOptimize(opind::OPINDFINDNAME_(c));
  state.counters["lookups/s"] = benchmark::Counter(static_cast<double>(codes.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CodeLookup);

constexpr long FULL_MONTH = 99999;

void make_full_month() {
  static bool made = false;
  if (made) return;
  made = true;
  write("200101.f3p", month_bytes(1, FULL_MONTH, 1));
}

void BM_MonthLoad(benchmark::State& state) {
  make_full_month();
  optflags::G.YEAR = 2001;
  doc::INIT_DOC_UNIT();
  for (auto _ : state) {
    doc::LOADDOC(0);
    doc::LOADDOC(1);
  }
  doc::LOADDOC(0);
  state.counters["ops/s"] = benchmark::Counter(FULL_MONTH, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MonthLoad)->Unit(benchmark::kMillisecond);

void BM_MonthPack(benchmark::State& state) {
  make_full_month();
  optflags::G.YEAR = 2001;
  doc::INIT_DOC_UNIT();
  doc::LOADDOC(1);
  doc::DOCTYPE d;
  for (auto _ : state) {
    for (std::int32_t i = 1; i <= FULL_MONTH; ++i) {
      doc::UNPACK(doc::AD_[i], d);
      doc::AD_[i] = doc::PACK(doc::AD_[i], d);
    }
  }
  doc::LOADDOC(0);
  state.counters["ops/s"] = benchmark::Counter(FULL_MONTH, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MonthPack)->Unit(benchmark::kMillisecond);

void BM_MonthSaveWhole(benchmark::State& state) {
  make_full_month();
  optflags::G.YEAR = 2001;
  doc::INIT_DOC_UNIT();
  doc::LOADDOC(1);
  for (auto _ : state) {
    doc::FIRSTFORSAVING = 1;
    doc::LASTFORSAVING = doc::MAXDOC;
    doc::SAVEDOC();
  }
  doc::LOADDOC(0);
  state.counters["ops/s"] = benchmark::Counter(FULL_MONTH, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MonthSaveWhole)->Unit(benchmark::kMillisecond);

// Rewriting the last operation of a full month: one record and its journal.
void BM_MonthSaveLast(benchmark::State& state) {
  make_full_month();
  optflags::G.YEAR = 2001;
  doc::INIT_DOC_UNIT();
  doc::LOADDOC(1);
  for (auto _ : state) {
    doc::FIRSTFORSAVING = doc::LASTFORSAVING = FULL_MONTH;
    doc::SAVEDOC();
  }
  doc::LOADDOC(0);
  state.counters["saves/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MonthSaveLast)->Unit(benchmark::kMillisecond);

}  // namespace
