#!/bin/sh
# Benchmark (not a test) of sysswap in a terminal, on the demo PC in an 80x25 pseudo-terminal,
# beside `dialog --menu` on the same entries with a list of 8 rows as sysswap's: wake-ups per
# second and CPU while the menu sits idle, bytes sent per arrow move (moves within the list's
# window and moves that scroll it, apart), time from start to the first full menu frame, peak
# memory; and sysswap's keystroke-to-frame latency.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYSSWAP_BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target sysswap -j"$(nproc)" >/dev/null
command -v dialog >/dev/null || { echo "dialog is not installed (Debian package dialog)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$root/demo/drive" "$work/drive"
python3 "$root/tools/bench_terminal.py" "$build/platform/terminal/sysswap" "$work/drive" \
  "${SYSSWAP_BENCH_RUNS:-5}"
