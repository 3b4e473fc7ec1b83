#!/bin/sh
# The stack of SYSSWAP.COM stays within its limit: SWPROBE.COM (the program measuring its own
# stack depth) runs the deepest path the benchmark knows, a first run with the setup questions
# answered and a refused switch, in a headless DOSBox. Fails when the depth passes the limit,
# half the reserve, so that a deeper stack is noticed while the margin still holds.
# usage: stack_depth.sh WORK_DIR SWPROBE.COM STACKER.COM FEEDKEYS.COM LIMIT_BYTES
set -eu
work=$1 probe=$2 stacker=$3 feedkeys=$4 limit=$5
here=$(cd "$(dirname "$0")" && pwd)
command -v dosbox > /dev/null || { echo "dosbox is not installed: skipped"; exit 77; }

rm -rf "$work"
c=$work/c
mkdir -p "$c/B" "$c/STACKER"
cp "$probe" "$c/SWPROBE.COM"
cp "$stacker" "$c/STACKER/STACKER.COM"
cp "$feedkeys" "$c/FEEDKEYS.COM"
printf '%s\r\n' MISSING "Configuration without files" "Its note" > "$c/B/SYSSWAP.CFG"
enter=1C0D escape=011B
keys="2E63 $enter 2E63 273A 2B5C 3062 $enter 1177 $enter 316E $enter 1579 $enter $enter $escape"
printf '%s\n' 'set SYSSWAP=C:\B' "C:\\FEEDKEYS.COM $keys" 'C:\SWPROBE.COM' > "$work/autoexec"
sh "$here/dosbox_run.sh" "$work" "$c" "$work/autoexec" 60
[ -f "$c/B/STACKUSE.TXT" ] || { echo "FAIL: the run did not write STACKUSE.TXT" >&2; exit 1; }
depth=$(tr -d '\r\n' < "$c/B/STACKUSE.TXT")
echo "stack depth: $depth bytes (limit $limit)"
[ "$depth" -le "$limit" ] || { echo "FAIL: the stack went deeper than $limit bytes" >&2; exit 1; }
