#!/usr/bin/env bash
# Builds the libFuzzer target of the forms compiler with clang and runs it for a while.
#   bench/fuzz.sh [BUILD_DIR [SECONDS]]
# BUILD_DIR (default build/fuzz) receives the objects, the target and the corpus; SECONDS
# (default 60) is how long it runs. A crash, a leak or an input that runs longer than 10 seconds
# stops it with the input saved in BUILD_DIR/fuzz and a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/fuzz}
seconds=${2:-60}
out="$build/fuzz"
mkdir -p "$out/obj" "$out/corpus"

flags=(-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
       -fno-omit-frame-pointer -Isrc)
sources=()
while IFS= read -r f; do sources+=("$f"); done < <(find src -name '*.cpp' ! -path src/main.cpp | sort)

objects=()
for src in "${sources[@]}"; do objects+=("$out/obj/$(echo "$src" | tr '/' '_').o"); done
jobs=$(nproc 2>/dev/null || echo 2)
# Recompile a source when it or any header is newer than its object.
for src in "${sources[@]}"; do
  obj="$out/obj/$(echo "$src" | tr '/' '_').o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find src -name '*.h' -newer "$obj" -print -quit)" ]; then
    echo "clang++ ${flags[*]} -c $src -o $obj"
  fi
done | xargs -P "$jobs" -I{} sh -c '{}'

clang++ "${flags[@]}" -fsanitize=fuzzer bench/fuzz/compile_fuzz.cpp "${objects[@]}" \
  -lX11 -lpng -lz -o "$out/compile_fuzz"

cp -n bench/fuzz/seeds/* "$out/corpus/" 2>/dev/null || true
echo "fuzzing the forms compiler for $seconds seconds"
cd "$out"
./compile_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -print_final_stats=1 corpus 2>&1 | tail -n 25
