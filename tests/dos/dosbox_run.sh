#!/bin/sh
# Runs one headless DOSBox session for the DOS smoke tests: C: is a fixture directory, the
# [autoexec] lines come from a file, DOSBox's own output (the restart notice is in it) goes to
# a log. A session that does not end within the time limit is killed and reported.
# usage: dosbox_run.sh WORK_DIR DRIVE_C_DIR AUTOEXEC_FILE [SECONDS]
set -eu
work=$1 drive_c=$2 autoexec=$3 seconds=${4:-60}

mkdir -p "$work/home"
{
  printf '[sdl]\nautolock=false\n'
  printf '[dosbox]\nmachine=svga_s3\nmemsize=16\ncaptures=%s\n' "$work"
  printf '[cpu]\ncycles=max\n'
  printf '[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[midi]\nmpu401=none\n'
  printf '[autoexec]\n@echo off\nmount c "%s"\nc:\n' "$drive_c"
  cat "$autoexec"
  printf 'exit\n'
} > "$work/dosbox.conf"

status=0
# HOME keeps DOSBox from reading or writing a user configuration of the machine.
HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout "$seconds" dosbox -conf "$work/dosbox.conf" -noconsole > "$work/dosbox.log" 2>&1 ||
  status=$?
if [ "$status" -eq 124 ]; then
  echo "DOSBox did not finish within $seconds seconds" >&2
  exit 1
fi
exit "$status"
