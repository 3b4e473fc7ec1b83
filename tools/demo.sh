#!/bin/sh
# Starts sysswap in this terminal on the demo PC: builds it when needed, lays a fresh copy of the
# demo drive (demo/drive) under the build directory and maps it as drive C, home C:\BOOT.
# SysSWAP needs a terminal of at least 80 columns and 25 rows.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYSSWAP_BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "Configuring $build ..."
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1 || { cat "$log"; exit 1; }
fi
echo "Building sysswap ..."
cmake --build "$build" --target sysswap -j"$(nproc)" >"$log" 2>&1 || { cat "$log"; exit 1; }

drive=$build/demo-drive
rm -rf "$drive"
cp -R "$root/demo/drive" "$drive"

# Most terminals open at 80x24: sysswap asks them to grow, and shows a notice until they have.
size=$(stty size 2>/dev/null || true)
rows=${size% *}
columns=${size#* }
if [ -n "$size" ] && { [ "$rows" -lt 25 ] || [ "$columns" -lt 80 ]; }; then
  echo "SysSWAP needs a terminal of at least 80x25; this one is ${columns}x${rows}: make it larger."
fi

status=0
SYSSWAP_DRIVE_C=$drive SYSSWAP='C:\BOOT' "$build/platform/terminal/sysswap" || status=$?
echo "The demo PC's drive C is $drive (AUTOEXEC.BAT, CONFIG.SYS, and the backups in BOOT/*.SWX)."
exit $status
