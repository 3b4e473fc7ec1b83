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

# session KEYS AUTOEXEC_LINES [OPTIONS]: types KEYS ahead (INT 16h key words), runs the lines
# (settings of the environment) and SYSSWAP.COM with OPTIONS. Afterwards RESULT.TXT in C:\ tells how the program
# returned to DOS, HERE.TXT lands in the current directory, and $work/screen holds the screen.
session() {
  {
    printf '%s\n' "$2"
    echo "C:\\FEEDKEYS.COM $1"
    echo "C:\\SYSSWAP.COM ${3:-}"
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

# given_back HOME: after the run, C:\ (where SysSWAP was started) is current, not C:\HOME.
given_back() {
  [ -f "$c/HERE.TXT" ] && [ ! -f "$c/$1/HERE.TXT" ] ||
    fail "the directory SysSWAP was started from is not current again"
}

restarted() {
  grep -q "Reboot requested, quitting now." "$work/dosbox.log" || fail "the machine was not restarted"
  [ ! -f "$c/RESULT.TXT" ] || fail "the program returned to DOS instead of restarting"
}

# same FILE EXPECTED: FILE exists with the contents of EXPECTED.
same() {
  [ -f "$1" ] || fail "$1 is missing"
  cmp -s "$1" "$2" || fail "$1 does not hold what $2 holds"
}

# A home directory with one configuration, ONE, and the start-up files it replaces.
one_configuration() {
  dos_file "$c/BOOT/SYSSWAP.CFG" ONE "First configuration" "Note of the first entry"
  dos_file "$c/BOOT/ONE.BAT" "@ECHO OFF" "REM autoexec of configuration one"
  dos_file "$c/BOOT/ONE.SYS" "FILES=30" "REM config of configuration one"
  dos_file "$c/AUTOEXEC.BAT" "REM the autoexec before the switch"
  dos_file "$c/CONFIG.SYS" "REM the config before the switch"
  cp "$c/AUTOEXEC.BAT" "$work/autoexec.before"
  cp "$c/CONFIG.SYS" "$work/config.before"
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
escape=011B enter=1C0D

case $scenario in
  start_up)
    # SYSSWAP without its trailing backslash; the settings store the same home directory.
    dos_file "$c/BOOT/SYSSWAP.DAT" C 'C:\BOOT\' "Cold Boot" N N 'C:\STACKER\'
    dos_file "$c/BOOT/SYSSWAP.CFG" ONE "First configuration" "Note of the first entry"
    session $escape 'set SYSSWAP=C:\BOOT'
    returned_to_dos
    # The menu, read by its bare name, was found: the home directory was current during the run;
    # after it, the directory SysSWAP was started from is current again.
    given_back BOOT
    ;;
  stored_home)
    # The home directory stored in the settings is made current for the rest of the run.
    dos_file "$c/BOOT/SYSSWAP.DAT" C 'C:\OTHER\' "Warm Boot" N N 'C:\STACKER\'
    dos_file "$c/OTHER/SYSSWAP.CFG" ONE "First configuration" "Note of the first entry"
    session $escape 'set SYSSWAP=C:\BOOT\'
    returned_to_dos
    given_back OTHER
    ;;
  first_run)
    # No settings file: the first-run dialog asks (answers typed ahead: drive c, home c:\b,
    # warm, no Stacker, confirmed), writes the file through DOS and start-up goes on with it.
    mkdir -p "$c/B"
    dos_file "$c/B/SYSSWAP.CFG" ONE "First configuration" "Note of the first entry"
    c_=2E63 colon=273A backslash=2B5C b=3062 w=1177 n=316E y=1579
    session "$c_ $enter $c_ $colon $backslash $b $enter $w $enter $n $enter $y $enter $escape" \
      'set SYSSWAP=C:\B'
    returned_to_dos
    printf '%s\r\n' C 'C:\B\' "Warm Boot" N > "$work/expected"
    head -c "$(wc -c < "$work/expected")" "$c/B/SYSSWAP.DAT" > "$work/written" ||
      fail "no settings file was written"
    cmp -s "$work/written" "$work/expected" || fail "the settings file holds other answers"
    given_back B
    ;;
  no_interpreter)
    # COMSPEC names no program: EXEC fails and the run ends at once, naming the interpreter and
    # DOS's reason. No first-run dialog: the answers typed ahead would rewrite the settings.
    dos_file "$c/B/SYSSWAP.DAT" C 'C:\B\' "Cold Boot" N N 'C:\STACKER\'
    cp "$c/B/SYSSWAP.DAT" "$work/settings.before"
    c_=2E63 colon=273A backslash=2B5C b=3062 w=1177 n=316E y=1579
    session "$c_ $enter $c_ $colon $backslash $b $enter $w $enter $n $enter $y $enter" \
      "$(printf '%s\n' 'set SYSSWAP=C:\B' 'set COMSPEC=C:\NOWHERE\COMMAND.COM')"
    [ -f "$c/RESULT.TXT" ] && grep -q "status 0" "$c/RESULT.TXT" || fail "no orderly end"
    grep -q '^SysSWAP! ended: the command interpreter C:\\NOWHERE\\COMMAND.COM (COMSPEC) cannot *$' \
      "$work/screen" || fail "the interpreter that cannot be started is not named"
    grep -Eq '^be started: (File|Path) not found *$' "$work/screen" || fail "DOS's reason is not shown"
    same "$c/B/SYSSWAP.DAT" "$work/settings.before"
    ;;
  restart)
    # The typical run: Enter on the first entry backs up, copies the pair and restarts cold.
    dos_file "$c/BOOT/SYSSWAP.DAT" C 'C:\BOOT\' "Cold Boot" N N 'C:\STACKER\'
    one_configuration
    session $enter 'set SYSSWAP=C:\BOOT'
    restarted
    same "$c/BOOT/AUTOEXEC.SWX" "$work/autoexec.before"
    same "$c/BOOT/CONFIG.SWX" "$work/config.before"
    same "$c/AUTOEXEC.BAT" "$c/BOOT/ONE.BAT"
    same "$c/CONFIG.SYS" "$c/BOOT/ONE.SYS"
    ;;
  stacker_restart)
    # A compressed boot drive: STACKER.COM names E: as its host, which gets the pair too.
    dos_file "$c/BOOT/SYSSWAP.DAT" C 'C:\BOOT\' "Warm Boot" Y Y 'C:\STACKER\'
    one_configuration
    mkdir -p "$c/STACKER" "$work/e"
    cp "$stacker" "$c/STACKER/STACKER.COM"
    session $enter "$(printf '%s\n' 'set SYSSWAP=C:\BOOT' 'set STACKER_HOST=E' "mount e \"$work/e\"")"
    restarted
    same "$work/e/AUTOEXEC.BAT" "$c/BOOT/ONE.BAT"
    same "$work/e/CONFIG.SYS" "$c/BOOT/ONE.SYS"
    same "$c/AUTOEXEC._SB" "$c/BOOT/ONE.BAT"
    same "$c/CONFIG._SB" "$c/BOOT/ONE.SYS"
    same "$c/AUTOEXEC.BAT" "$c/BOOT/ONE.BAT"
    [ ! -f "$c/BOOT/STACKER.SWX" ] || fail "the Stacker report was not deleted"
    ;;
  stacker_report)
    # The stand-in itself: the line the detection looks for, and a report without it.
    cp "$stacker" "$c/STACKER.COM"
    printf '%s\n' 'set STACKER_BOOT=D' 'set STACKER_HOST=F' 'C:\STACKER.COM > C:\FOUND.TXT' \
      'set STACKER_HOST=none' 'C:\STACKER.COM > C:\NONE.TXT' > "$work/autoexec"
    sh "$here/dosbox_run.sh" "$work" "$c" "$work/autoexec" 60 || fail "DOSBox session failed"
    [ "$(grep -c 'Drive D: was drive F' "$c/FOUND.TXT")" = 1 ] || fail "no host line in the report"
    [ "$(wc -l < "$c/FOUND.TXT")" -gt 2 ] || fail "the report is a single line"
    grep -q "Drive D:" "$c/NONE.TXT" || fail "the drive is missing from the report without host"
    if grep -q "was drive" "$c/NONE.TXT"; then fail "STACKER_HOST=none still names a host"; fi
    ;;
  usage)
    # /? prints the usage to standard output with status 0; a bad option one line and status 1.
    # (A redirection applies to the whole IF line, so the statuses go through labels.)
    printf '%s\n' 'C:\SYSSWAP.COM /? > C:\USAGE.TXT' 'if errorlevel 1 goto usage' 'goto bad' \
      ':usage' 'echo not 0 > C:\USAGE.ERR' ':bad' 'C:\SYSSWAP.COM /T:0 > C:\BAD.TXT' \
      'if errorlevel 2 goto end' 'if errorlevel 1 goto one' 'goto end' ':one' 'echo 1 > C:\BAD.ERR' \
      ':end' > "$work/autoexec"
    sh "$here/dosbox_run.sh" "$work" "$c" "$work/autoexec" 60 || fail "DOSBox session failed"
    grep -q 'SYSSWAP \[/T:n | /Q | /S:n \[/N\]\] \[/?\]' "$c/USAGE.TXT" || fail "no usage printed"
    [ ! -f "$c/USAGE.ERR" ] || fail "/? did not end with status 0"
    grep -q '^Invalid number of seconds (1 to 99) - /T:0' "$c/BAD.TXT" || fail "no refusal printed"
    [ -f "$c/BAD.ERR" ] || fail "a bad option did not end with status 1"
    [ "$(ls "$c")" = "$(printf '%s\n' BAD.ERR BAD.TXT FEEDKEYS.COM SCRTEXT.COM SYSSWAP.COM USAGE.TXT)" ] ||
      fail "a file was written: $(ls "$c")"
    ;;
  timeout)
    # /T:1 and nobody there: after a second it leaves as Escape does, with nothing copied.
    dos_file "$c/BOOT/SYSSWAP.DAT" C 'C:\BOOT\' "Cold Boot" N N 'C:\STACKER\'
    one_configuration
    session "" 'set SYSSWAP=C:\BOOT' '/T:1'
    returned_to_dos
    same "$c/AUTOEXEC.BAT" "$work/autoexec.before"
    same "$c/CONFIG.SYS" "$work/config.before"
    [ ! -f "$c/BOOT/AUTOEXEC.SWX" ] || fail "a backup was made"
    ;;
  *) fail "unknown scenario" ;;
esac
echo "ok ($scenario)"
