#!/usr/bin/env bash
# The forms interpreter against lua5.4 on the same numeric loop: ten million passes of an add
# and a multiply, run as the program runs forms (profiling on), and the same loop as a Lua
# script with global variables (the form's variables are global too). Prints both times and
# their ratio; the goal is a ratio of at most 3. Argument: the bench build directory.
set -euo pipefail
build=${1:-build/bench}
command -v lua5.4 >/dev/null || { echo "forms_vs_lua: lua5.4 missing, skipped"; exit 0; }
[ -x "$build/tovrk-form" ] || { echo "forms_vs_lua: $build/tovrk-form missing, skipped"; exit 0; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'S = 0\nFOR I = 1 TO 10000000\nS = S + I * 2\nENDFOR\n' > "$dir/loop.rpt"
printf 's = 0\nfor i = 1, 10000000 do s = s + i * 2 end\nprint(string.format("S = %%.0f", s))\n' > "$dir/loop.lua"

# The best of three runs of a command, in seconds; its output must show the loop's sum.
best_of_three() {
  local best="" t0 t1 t out
  for _ in 1 2 3; do
    t0=$(date +%s.%N)
    out=$("$@")
    t1=$(date +%s.%N)
    grep -q '^S = 100000010000000$' <<<"$out" || { echo "forms_vs_lua: wrong result from $1: $out" >&2; exit 1; }
    t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}

form=$(best_of_three "$build/tovrk-form" run --no-esc --vars "$dir" loop)
lua=$(best_of_three lua5.4 "$dir/loop.lua")
printf 'forms_vs_lua: 10000000 passes of S = S + I * 2\n'
printf '  form (profiling on)  %6.3f s\n' "$form"
printf '  lua5.4               %6.3f s\n' "$lua"
printf '  ratio                %6.2f (goal: at most 3)\n' "$(awk -v f="$form" -v l="$lua" 'BEGIN { print f / l }')"
