// The forms compiler on a generated form of 20,000 lines (assignments, nested IF and FOR,
// account loops, function calls, facts, text lines with print fields), plain and enciphered.
// The counter lines_per_second is the figure that matters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/fileio.h"
#include "facts/facts.h"
#include "forms/compunit.h"
#include "frame/optflags.h"

namespace {

using namespace tov;
using namespace tov::compunit;

constexpr int LINES = 20000;

struct FormDir {
  std::string path;
  FormDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tovrk-compile-XXXXXX").string();
    path = std::string(::mkdtemp(tmpl.data())) + "/";
    optflags::WORKDIRNAME = path;
    std::string form = generated_form();
    fio::replace_file(path + "big.rpt", form);
    FormKey key;
    load_form_key(key);
    fio::replace_file(path + "bigc.rpt", encipher_form(form, key, 1234));
  }
  ~FormDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  // Blocks of 20 lines, repeated.
  static std::string generated_form() {
    static const char* const BLOCK[] = {
        "* block of the generated form",
        "A1 = [CE 12.5] + B1 * (C1 - 3) / 7",
        "IF A1 > 100 & B1 <> 0",
        "  FOR I = 1 TO [LENGTH 'abcdef']",
        "    S = S + [RO I * 1.5]; T = T + 1",
        "    [X I, S, T]",
        "  ENDFOR",
        "ELSEIF A1 IN 1..50",
        "  N = 'text ' + [STRIP '  x  ']",
        "ELSE",
        "  N = [DT 3, 2002]",
        "ENDIF",
        "#*A",
        "  Account ^^^^^^^^^^^^^^N  balance ^^^^^^^^^^^^^S",
        "#",
        "WHILE K < 10",
        "  K = K + 1",
        "ENDWHILE",
        "FACT ta 'x', 1, 2, 'y', 3, 4",
        "Month sum: ^^^^^^^^^^T^^ and ^^^^^^^^^^^^K",
    };
    std::string out;
    for (int i = 0; i < LINES; ++i) {
      out += BLOCK[i % 20];
      out += '\n';
    }
    return out;
  }
};

FormDir& form_dir() {
  static FormDir d;
  optflags::WORKDIRNAME = d.path;
  return d;
}

void compile_form(benchmark::State& state, const char* name) {
  form_dir();
  for (auto _ : state) {
    facts::LOADPROTO_TRIGGER = true;
    erase_sections();
    PCMD_TYPE list = nullptr;
    std::string file = name;
    COMPILE_FILE(file, list, REPORT_FORM);
    if (failed()) state.SkipWithError("the generated form does not compile");
    benchmark::DoNotOptimize(list);
    ERASE_PROG(list);
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(LINES) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_CompilePlainForm(benchmark::State& state) { compile_form(state, "big"); }
void BM_CompileEncipheredForm(benchmark::State& state) { compile_form(state, "bigc"); }

BENCHMARK(BM_CompilePlainForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileEncipheredForm)->Unit(benchmark::kMillisecond);

}  // namespace
