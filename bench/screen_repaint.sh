#!/usr/bin/env bash
# Repaint of the character screen under Xvfb: X11Device (XPutImage per dirty region) against the
# point-by-point repaint (one XDrawPoint per pixel), for the whole screen and for a menu-sized
# region, printed as a ratio. Argument: the bench build directory.
set -euo pipefail
build=${1:-build/bench}
command -v Xvfb >/dev/null || { echo "screen_repaint: Xvfb missing, skipped"; exit 0; }
n=$(( 300 + $$ % 300 ))
while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 800x600x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null; wait $xpid 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.05; done
DISPLAY=:$n "$build/tovrk_bench" --benchmark_filter='ScreenRepaint' --benchmark_counters_tabular=true
