#!/bin/sh
# Benchmark of the DOS program (figures only, no pass or fail): the size of SYSSWAP.COM (packed)
# and of the image it unpacks, the time the unpacking takes in DOSBox at a fixed speed, the
# memory block it keeps while a child program runs, the same measured on FreeDOS in QEMU with the
# time from Enter to the restart (tests/freedos/bench.py; needs the FreeDOS image, qemu and
# mtools) with the stack depths of two runs there, and how deep its stack went on the deepest
# paths found, in a headless DOSBox (SWPROBE.COM, the same program measuring its stack, runs the
# cases of tests/dos/stack_depth.sh; needs dosbox).
# usage: tools/bench_dos.sh   (builds in $SYSSWAP_DOS_BUILD_DIR, default build-dos, from the source root)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYSSWAP_DOS_BUILD_DIR:-build-dos}
case $build in /*) ;; *) build=$root/$build ;; esac
dos=$build/platform/dos

cmake -S "$root" -B "$build" > /dev/null
cmake --build "$build" --target sysswap_com sysswap_stack_probe_com stacker_com typekeys_com \
  scrtext_com memfree_com launch_com feedkeys_com > /dev/null

# symbol NAME: a value from the map file of SYSSWAP.COM, in decimal.
symbol() {
  printf '%d' "$(awk -v name="$1" '$2 == name { print $1; exit }' "$dos/SYSSWAP.COM.map")"
}
code_end=$(symbol __code_end)
data_start=$(symbol __data_start)
bss_end=$(symbol __bss_end)
stack_top=$(symbol __stack_top)
paragraphs=$(symbol __program_paragraphs)
data_paragraph=$(symbol __data_paragraph)
lendable=$(symbol __lendable_start)
stack=$((stack_top - bss_end))
table=$(($(symbol __program_end) - lendable))
# kept_while_lent ENTRY_BYTES: the block from the PSP to the end of the menu's entries.
kept_while_lent() {
  echo $(((data_paragraph + (lendable + $1 + 15) / 16) * 16))
}
# The menu's capacities as the program has them: entries, then the characters kept of a file
# base, a title and a note, and of a title while only the list is kept (config/menu_file.h).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' '#include "config/menu_file.h"' '#include <cstdio>' 'int main() {' \
  '  std::printf("%d %u %u %u %u\n", kMenuEntryCapacity, kMenuFileBaseCapacity,' \
  '              kMenuTitleCapacity, kMenuNoteCapacity, kMenuListTitleColumns);' '}' |
  c++ -std=c++17 -I"$root" -x c++ - -o "$work/capacities"
set -- $("$work/capacities")
entries=$1 base_chars=$2 title_chars=$3 note_chars=$4 list_chars=$5
# entry_bytes SYSSWAP.CFG [list]: what the menu keeps of that file's entries from its reading on,
# or with "list" while a switch copies: a byte an entry and its file base, title and note, each
# cut to its capacity (with "list": no file base, the title as the list shows it) with a length
# byte and a 00h.
entry_bytes() {
  tr -d '\r' < "$1" | awk -v list="${2:-}" -v base="$base_chars" -v title="$title_chars" \
    -v note="$note_chars" -v listed="$list_chars" '{ n = length($0) }
    NR % 3 == 1 { sub(/^ +/, ""); sub(/ +$/, ""); n = length($0)
                  total += 3 + (list ? 0 : (n < base ? n : base)) }
    NR % 3 == 2 { t = list ? listed : title; total += (n < t ? n : t) + 2 }
    NR % 3 == 0 { total += (n < note ? n : note) + 2 }
    END { print total + 0 }'
}
# What the fullest menu keeps while its COPYs run: every entry's title and note at their longest.
fullest_list=$((entries * (3 + list_chars + 2 + note_chars + 2)))
bench_menu=$root/tests/freedos/fixtures/bench/A/BOOT/SYSSWAP.CFG

echo "SYSSWAP.COM file:           $(wc -c < "$dos/SYSSWAP.COM") bytes, packed (stub $(wc -c < \
  "$dos/pack_stub.bin") bytes)"
echo "  unpacked image:           $(wc -c < "$dos/SYSSWAP.IMG") bytes (SYSSWAP.IMG)"
echo "  code (PSP segment):       $((code_end - 256)) bytes, from offset 100h"
echo "  data, .bss (own segment): $((bss_end - data_start)) bytes, and after the stack the menu's"
echo "                            table, $table bytes"
echo "  stack reserved:           $stack bytes"
echo "Memory kept while a child runs (block from the PSP, after the INT 21h AH=4Ah shrink):"
echo "  the whole block:          $paragraphs paragraphs = $((paragraphs * 16)) bytes"
echo "  with the menu read (what its entries leave of the table is lent), and while the switch's"
echo "  COPYs run (the entries keep only what the list shows):"
echo "    the FreeDOS bench's menu: $(kept_while_lent "$(entry_bytes "$bench_menu")") and \
$(kept_while_lent "$(entry_bytes "$bench_menu" list)") bytes (2 entries)"
echo "    the fullest menu:         $(kept_while_lent "$table") and $(kept_while_lent "$fullest_list") \
bytes ($entries entries, every line"
echo "                              at its longest: $table and $fullest_list bytes of entries)"
echo "STACKER.COM file:           $(wc -c < "$dos/STACKER.COM") bytes"
python3 "$root/tests/freedos/bench.py" --sysswap-com "$dos/SYSSWAP.COM" \
  --probe-com "$build/tests/dos/MEMFREE.COM" \
  --stack-probe-com "$dos/SWPROBE.COM" ||
  echo "  (the FreeDOS figures stopped there; the rest are measured all the same)"

if ! command -v dosbox > /dev/null; then
  echo "Stack depth: dosbox is not installed, not measured"
  exit 0
fi

echo "Stack depth in DOSBox, of the $stack bytes reserved:"
sh "$root/tests/dos/stack_depth.sh" --figures "$work/stack" "$dos/SWPROBE.COM" "$dos/STACKER.COM" \
  "$build/tests/dos/TYPEKEYS.COM" "$build/tests/dos/SCRTEXT.COM" "$build/tests/dos/MEMFREE.COM"

# idle_cpu NAME AUTOEXEC_LINE...: the share of one host core DOSBox (cycles=max) uses over five
# seconds, three seconds after it started the lines and was left alone (no exit: it stays).
idle_cpu() {
  d=$work/idle-$1
  shift
  mkdir -p "$d/c/B" "$d/home"
  cp "$dos/SYSSWAP.COM" "$d/c/"
  printf '%s\r\n' MISSING "Configuration without files" "Its note" > "$d/c/B/SYSSWAP.CFG"
  printf '%s\r\n' C 'C:\B\' "Cold Boot" N N "Stacker Not Present Or Not Found" > "$d/c/B/SYSSWAP.DAT"
  {
    printf '[cpu]\ncycles=max\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\n'
    printf '%s\n' "mount c \"$d/c\"" c: "$@"
  } > "$d/dosbox.conf"
  HOME="$d/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    dosbox -conf "$d/dosbox.conf" -noconsole > "$d/dosbox.log" 2>&1 &
  pid=$!
  sleep 3
  before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  sleep 5
  after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  kill "$pid"
  wait "$pid" 2> /dev/null || true
  echo "$(((after - before) * 100 / (5 * $(getconf CLK_TCK))))"
}
# unpack_ticks CYCLES: BIOS timer ticks (55 ms) that SYSSWAP.COM /? takes packed less what the
# image takes unpacked, in DOSBox at a fixed speed (LAUNCH.COM times each run).
unpack_ticks() {
  d=$work/unpack-$1
  mkdir -p "$d/c" "$d/home"
  cp "$dos/SYSSWAP.COM" "$d/c/SYSSWAP.COM"
  cp "$dos/SYSSWAP.IMG" "$d/c/UNPACKED.COM"
  cp "$build/tests/dos/LAUNCH.COM" "$d/c/"
  {
    printf '[cpu]\ncore=normal\ncycles=fixed %s\n[mixer]\nnosound=true\n' "$1"
    printf '[speaker]\npcspeaker=false\n[autoexec]\n'
    printf '%s\n' "mount c \"$d/c\"" c: 'LAUNCH.COM 0 SYSSWAP.COM /? > P.TXT' \
      'LAUNCH.COM 0 UNPACKED.COM /? > U.TXT' exit
  } > "$d/dosbox.conf"
  HOME="$d/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 60 dosbox -conf "$d/dosbox.conf" -noconsole > "$d/dosbox.log" 2>&1 || true
  ticks() { sed -n 's/.*ticks \([0-9A-F]*\).*/\1/p' "$d/c/$1" | tr -d '\r'; }
  if [ -n "$(ticks P.TXT)" ] && [ -n "$(ticks U.TXT)" ]; then
    echo $((0x$(ticks P.TXT) - 0x$(ticks U.TXT)))
  else
    echo "not measured"
  fi
}
for cycles in 1000 3000; do
  echo "Unpacking in DOSBox at cycles=fixed $cycles: $(unpack_ticks $cycles) ticks of 55 ms"
done

echo "Host CPU of DOSBox idling, in % of one core: in the menu $(idle_cpu menu 'set SYSSWAP=C:\B' \
  SYSSWAP.COM)%, at DOSBox's own prompt $(idle_cpu prompt)%"

# SysSWAP's switch in DOSBox with MEMFREE.COM named by COMSPEC and standing in for the Stacker
# utility (Stacker installed, the boot drive not stacked): what the probe sees at the prompt and
# in the interpreter's place while the Stacker report and the COPYs run (tests/dos/memfree_log.py).
d=$work/copy-memory
c=$d/c
mkdir -p "$c/B" "$c/STACKER"
cp "$dos/SYSSWAP.COM" "$build/tests/dos/FEEDKEYS.COM" "$c/"
cp "$build/tests/dos/MEMFREE.COM" "$c/STACKER/STACKER.COM"
printf '%s\r\n' ONE "First configuration" "Its note" > "$c/B/SYSSWAP.CFG"
printf '%s\r\n' C 'C:\B\' "Cold Boot" Y N 'C:\STACKER\' > "$c/B/SYSSWAP.DAT"
for file in B/ONE.BAT B/ONE.SYS AUTOEXEC.BAT CONFIG.SYS; do printf 'REM %s\r\n' "$file" > "$c/$file"; done
printf '%s\n' 'set SYSSWAP=C:\B' 'set MEMFREE_LOG=C:\MEMFREE.TXT' 'set MEMFREE_SHELL=Z:\COMMAND.COM' \
  'set COMSPEC=C:\STACKER\STACKER.COM' 'C:\STACKER\STACKER.COM > NUL' "C:\\FEEDKEYS.COM 1C0D" \
  'C:\SYSSWAP.COM' > "$d/autoexec"
echo "In DOSBox (a switch, MEMFREE.COM named by COMSPEC):"
if sh "$root/tests/dos/dosbox_run.sh" "$d" "$c" "$d/autoexec" 60 &&
  grep -q "Reboot requested" "$d/dosbox.log"; then
  python3 "$root/tests/dos/memfree_log.py" "$c/MEMFREE.TXT" || true
else
  echo "  not measured (the switch did not end in a restart)"
fi
