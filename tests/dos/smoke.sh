#!/bin/sh
# Smoke tests of SYSSWAP.COM in a headless DOSBox, one scenario per run: start-up on DOS (its
# commands run by the DOS command interpreter, its settings read through DOS file handles) and
# how the run ends. Keys are typed ahead with FEEDKEYS.COM; the screen is read with SCRTEXT.COM.
# usage: smoke.sh SCENARIO WORK_DIR SYSSWAP.COM STACKER.COM SCRTEXT.COM FEEDKEYS.COM
set -eu
scenario=$1 work=$2 sysswap=$3 stacker=$4 scrtext=$5 feedkeys=$6
here=$(cd "$(dirname "$0")" && pwd)
command -v dosbox > /dev/null || { echo "dosbox is not installed: skipped"; exit 77; }

fail() {
  echo "FAIL ($scenario): $*" >&2
  if [ -f "$work/screen" ]; then echo "--- screen:" >&2; cat "$work/screen" >&2; fi
  exit 1
}

# dos_file FILE LINE...: a DOS text file with CR LF line ends.
dos_file() {
  file=$1
  shift
  mkdir -p "$(dirname "$file")"
  printf '%s\r\n' "$@" > "$file"
}

# session KEYS AUTOEXEC_LINES: types KEYS ahead (INT 16h key words), runs the lines (settings
# of the environment) and SYSSWAP.COM. Afterwards RESULT.TXT in C:\ tells how the program
# returned to DOS, HERE.TXT lands in the current directory, and $work/screen holds the screen.
session() {
  {
    printf '%s\n' "$2"
    echo "C:\\FEEDKEYS.COM $1"
    echo "C:\\SYSSWAP.COM"
    echo "if errorlevel 1 goto failed"
    echo "C:\\SCRTEXT.COM > C:\\SCREEN.TXT"
    echo "echo status 0 > C:\\RESULT.TXT"
    echo "echo here > HERE.TXT"
    echo "goto end"
    echo ":failed"
    echo "echo status not 0 > C:\\RESULT.TXT"
    echo ":end"
  } > "$work/autoexec"
  sh "$here/dosbox_run.sh" "$work" "$c" "$work/autoexec" 60 || fail "DOSBox session failed"
  if [ -f "$c/SCREEN.TXT" ]; then tr -d '\r' < "$c/SCREEN.TXT" > "$work/screen"; fi
}

returned_to_dos() {
  [ -f "$c/RESULT.TXT" ] || fail "the program did not return to DOS"
  grep -q "status 0" "$c/RESULT.TXT" || fail "the exit status was not 0"
  if grep -q "SysSWAP! ended" "$work/screen"; then fail "the run ended on an error"; fi
}

rm -rf "$work"
c=$work/c
mkdir -p "$c"
cp "$sysswap" "$c/SYSSWAP.COM"
cp "$scrtext" "$c/SCRTEXT.COM"
cp "$feedkeys" "$c/FEEDKEYS.COM"
escape=011B

case $scenario in
  start_up)
    # SYSSWAP without its trailing backslash; the settings store the same home directory.
    dos_file "$c/BOOT/SYSSWAP.DAT" C 'C:\BOOT\' "Cold Boot" N N 'C:\STACKER\'
    dos_file "$c/BOOT/SYSSWAP.CFG" ONE "First configuration" "Note of the first entry"
    session $escape 'set SYSSWAP=C:\BOOT'
    returned_to_dos
    [ -f "$c/BOOT/HERE.TXT" ] || fail "the home directory did not become current"
    ;;
  stored_home)
    # The home directory stored in the settings is made current for the rest of the run.
    dos_file "$c/BOOT/SYSSWAP.DAT" C 'C:\OTHER\' "Warm Boot" N N 'C:\STACKER\'
    dos_file "$c/OTHER/SYSSWAP.CFG" ONE "First configuration" "Note of the first entry"
    session $escape 'set SYSSWAP=C:\BOOT\'
    returned_to_dos
    [ -f "$c/OTHER/HERE.TXT" ] || fail "the stored home directory did not become current"
    ;;
  *) fail "unknown scenario" ;;
esac
echo "ok ($scenario)"
