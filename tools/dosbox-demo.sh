#!/bin/sh
# Starts SYSSWAP.COM in DOSBox on the demo PC: builds it when needed, lays a fresh copy of the
# demo drive (demo/drive) under the build directory, mounts it as C: and runs SYSSWAP there.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYSSWAP_BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
command -v dosbox >/dev/null || { echo "dosbox is not installed (tools/setup.sh --test installs it)"; exit 1; }

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target sysswap_com -j"$(nproc)" >/dev/null

drive=$build/dosbox-demo-drive
rm -rf "$drive"
cp -R "$root/demo/drive" "$drive"
cp "$build/platform/dos/SYSSWAP.COM" "$drive/BOOT/SYSSWAP.COM"

conf=$build/dosbox-demo.conf
cat >"$conf" <<CONF
[sdl]
autolock=false
[cpu]
cycles=max
[autoexec]
mount c "$drive"
c:
set SYSSWAP=C:\\BOOT
C:\\BOOT\\SYSSWAP.COM
CONF
echo "DOSBox runs SYSSWAP on drive C = $drive; a restart closes DOSBox."
dosbox -conf "$conf" -noconsole
