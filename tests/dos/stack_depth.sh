#!/bin/sh
# How deep the stack of SYSSWAP.COM goes on the deepest paths found, one case of the table below
# each: SWPROBE.COM (the program measuring its own stack depth) runs it in a headless DOSBox,
# with TYPEKEYS.COM typing each key when the run gets to it. A case ends with a move onto an
# entry whose note is too long for its row: a move is served at any step, a switch's too (where
# F3 waits), it takes more stack than F1 or F2, and its failing step's handler ends the program
# on a screen of its own (TRAP01); or, when the run cannot go on to the menu, on the screen that
# ends it.
# The start-up files must then be as they were before the switch. As a test each case must end
# so, and fails when its depth passes the limit, half the reserve, so that a deeper stack is
# noticed while the margin still holds. With --figures it prints the depth of each case instead
# and fails nothing (tools/bench_dos.sh).
# usage: stack_depth.sh WORK_DIR SWPROBE.COM STACKER.COM TYPEKEYS.COM SCRTEXT.COM MEMFREE.COM
#                       LIMIT_BYTES
#        stack_depth.sh --figures WORK_DIR SWPROBE.COM STACKER.COM TYPEKEYS.COM SCRTEXT.COM
#                       MEMFREE.COM
set -eu
figures=false
if [ "$1" = --figures ]; then
  figures=true
  shift
fi
work=$1 probe=$2 stacker=$3 typekeys=$4 scrtext=$5 memfree=$6
$figures || limit=$7
here=$(cd "$(dirname "$0")" && pwd)
command -v dosbox > /dev/null || { echo "dosbox is not installed: skipped"; exit 77; }

# Keys as INT 16h AH=10h returns them; @4B waits for the next child program (a COPY), @3F for
# the next read from a file: the key after it is pressed just then.
enter=1C0D escape=011B f3=3D00 down=5000 four=0534
f1=3B00 a=1E61 b=3062 c=2E63 n=316E w=1177 y=1579 colon=273A backslash=2B5C quote=2822 comma=332C
copy=@4B read=@3F
# The first-run questions: boot drive C, home directory C:\B, warm restart, no Stacker; confirmed.
answers="$c $enter $c $colon $backslash $b $enter $w $enter $n $enter $y $enter"
# Option 4 of the setup editor: Stacker installed, the boot drive stacked.
stacked="$four $y $enter $y $enter"
# "a,b", whose comma the settings file cannot hold.
unholdable="$quote $a $comma $b $quote"
# The four backups, the COPY that comes out cut, the COPY that puts the file back.
copies="$copy $copy $copy $copy $copy $copy"
dat='C|C:\B\|Cold Boot|N|N|Stacker Not Present Or Not Found'
stacker_dat='C|D:\B\|Cold Boot|Y|Y|C:\STACKER\'
trap01="ENDING PROGRAM AT TRAP01"
no_interpreter="SysSWAP! ended: the command interpreter MEMFREE.COM (COMSPEC) cannot"

# One case a line: its name; the fault (none; cut copies: the host takes no more than 8 KB of a
# file, so the COPY of ONE.BAT, 16 KB, writes part of it and says nothing; read-only home: the
# home directory on a drive DOSBox mounts as a CD-ROM; cut switch: the power failed halfway
# through the pair, ONE.BAT in force beside the CONFIG.SYS of before, the journal saying so;
# lost interpreter: COMSPEC names a program by a path relative to the current directory, found
# by the start-up's commands, run in C:\ and in C:\A (the directory SYSSWAP names, whose settings
# name C:\B the home), but not by the COPYs, run in C:\B: the interpreter is gone, as from a floppy
# taken out); the six lines of SYSSWAP.DAT with "|" between them, none for a first run; the
# keys; the text the screen ends with.
cases() {
  cat << EOF
first run, a move;none;;$answers $down;$trap01
setup editor, a move while a question is asked again;none;$dat;$f3 $stacked $unholdable $down $enter;$trap01
Stacker not found, the setup editor asks;read-only home;$stacker_dat;$four $n $enter $escape $down;$trap01
failed switch, a move at its report, held, then a move in the menu;cut copies;$dat;$enter $down $escape $down;$trap01
failed switch, a move while the file put back is compared, held, then a move in the menu;cut copies;$dat;$enter $copies $read $down $escape $down;$trap01
failed switch, F1 while the cut copy is compared, then a move in the menu;cut copies;$dat;$enter $copy $copy $copy $copy $copy $read $f1 $escape $down;$trap01
a cut switch put back at the start, a move while a file put back is compared, then a move in the menu;cut switch;$dat;$copy $copy $read $down $escape $down;$trap01
a backup whose interpreter cannot be started;lost interpreter;$dat;$enter;$no_interpreter
EOF
}

# dos_file FILE LINE...: a DOS text file with CR LF line ends.
dos_file() {
  file=$1
  shift
  printf '%s\r\n' "$@" > "$file"
}

# run_case NAME FAULT SETTINGS KEYS ENDING: the case in $work/N (N its number); sets $depth
# (empty when the run wrote none) and $wrong (what went otherwise than the case says, or empty).
run_case() {
  name=$1 fault=$2 settings=$3 keys=$4 ending=$5
  d=$work/$number
  c=$d/c
  home=$c/B
  drive=C
  [ "$fault" = "read-only home" ] && home=$d/cdrom/B drive=D
  mkdir -p "$c/STACKER" "$home"
  cp "$probe" "$c/SWPROBE.COM"
  cp "$typekeys" "$c/TYPEKEYS.COM"
  cp "$scrtext" "$c/SCRTEXT.COM"
  cp "$stacker" "$c/STACKER/STACKER.COM"
  long_note=$(printf 'This note runs on past the 80 columns that its row can show. %.0s' 1 2)
  dos_file "$home/SYSSWAP.CFG" "$drive:\\B\\ONE" "First configuration" "Its note" \
    "$drive:\\B\\TWO" "Second configuration" "$long_note"
  i=0
  while [ $i -lt 300 ]; do
    i=$((i + 1))
    echo "REM line $i of the AUTOEXEC.BAT of configuration one"
  done | sed 's/$/\r/' > "$home/ONE.BAT"
  dos_file "$home/ONE.SYS" "FILES=30"
  dos_file "$c/AUTOEXEC.BAT" "REM the AUTOEXEC.BAT in force"
  dos_file "$c/CONFIG.SYS" "FILES=20"
  cp "$c/AUTOEXEC.BAT" "$d/autoexec.before"
  cp "$c/CONFIG.SYS" "$d/config.before"
  start=$drive:\\B settings_dir=$home
  if [ "$fault" = "lost interpreter" ]; then
    start='C:\A' settings_dir=$c/A
    mkdir -p "$settings_dir"
    cp "$memfree" "$c/MEMFREE.COM"
    cp "$memfree" "$settings_dir/MEMFREE.COM"
  fi
  if [ -n "$settings" ]; then
    (IFS='|' && set -f && dos_file "$settings_dir/SYSSWAP.DAT" $settings)
  fi
  if [ "$fault" = "cut switch" ]; then
    # What a switch to entry 1 leaves when the power fails after the first COPY of the pair.
    for kept in AUTOEXEC.1ST AUTOEXEC.SWX; do cp "$c/AUTOEXEC.BAT" "$home/$kept"; done
    for kept in CONFIG.1ST CONFIG.SWX; do cp "$c/CONFIG.SYS" "$home/$kept"; done
    dos_file "$home/SYSSWAP.JNL" "2C-YY" 'C:\B\ONE' "1 First configuration"
    cp "$home/ONE.BAT" "$c/AUTOEXEC.BAT"
  fi
  {
    [ "$drive" = D ] && echo "mount d \"$d/cdrom\" -t cdrom"
    if [ "$fault" = "lost interpreter" ]; then
      echo 'set MEMFREE_SHELL=Z:\COMMAND.COM'
      echo 'set COMSPEC=MEMFREE.COM'
    fi
    echo "set SYSSWAP=$start"
    echo 'set STACKUSE=C:\STACKUSE.TXT'
    echo "C:\\TYPEKEYS.COM $keys"
    echo 'C:\SWPROBE.COM'
    echo 'C:\SCRTEXT.COM > C:\SCREEN.TXT'
  } > "$d/autoexec"
  wrong=
  if [ "$fault" = "cut copies" ]; then
    # A limit the host sets on the size of each file DOSBox writes, in 512-byte blocks; a
    # write past it fails instead of ending DOSBox.
    (trap '' XFSZ && ulimit -f 16 && sh "$here/dosbox_run.sh" "$d" "$c" "$d/autoexec" 30) \
      < /dev/null || wrong="DOSBox failed"
  else
    sh "$here/dosbox_run.sh" "$d" "$c" "$d/autoexec" 30 < /dev/null || wrong="DOSBox failed"
  fi
  depth=
  [ -f "$c/STACKUSE.TXT" ] && depth=$(tr -d '\r\n' < "$c/STACKUSE.TXT")
  if [ -z "$wrong" ]; then
    if ! grep -qF "$ending" "$c/SCREEN.TXT"; then
      wrong="the run did not end with \"$ending\""
    elif ! cmp -s "$c/AUTOEXEC.BAT" "$d/autoexec.before" ||
      ! cmp -s "$c/CONFIG.SYS" "$d/config.before"; then
      wrong="the start-up files are not as they were"
    elif [ "$fault" = "lost interpreter" ] && [ ! -f "$home/SYSSWAP.JNL" ]; then
      # The journal of the first copies is written just before their COPYs.
      wrong="the run ended before the switch's first COPY"
    elif [ -z "$depth" ]; then
      wrong="the run wrote no depth"
    fi
  fi
}

rm -rf "$work"
mkdir -p "$work"
failed=0 number=0
cases > "$work/cases"
while IFS=';' read -r name fault settings keys ending; do
  number=$((number + 1))
  run_case "$name" "$fault" "$settings" "$keys" "$ending"
  if $figures; then
    echo "  $name: ${depth:-not measured} bytes${wrong:+ ($wrong)}"
  elif [ -n "$wrong" ]; then
    echo "FAIL ($name): $wrong" >&2
    failed=1
  else
    echo "stack depth, $name: $depth bytes (limit $limit)"
    if [ "$depth" -gt "$limit" ]; then
      echo "FAIL ($name): the stack went deeper than $limit bytes" >&2
      failed=1
    fi
  fi
done < "$work/cases"
exit $failed
