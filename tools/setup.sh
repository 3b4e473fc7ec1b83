#!/bin/sh
# Installs what building and testing SysSWAP needs on a Debian machine.
set -e
packages="build-essential cmake g++ libgtest-dev googletest libc6-dev-i386 libncurses-dev clang libclang-rt-dev
  python3 tmux dialog dosbox xvfb xdotool qemu-system-x86 mtools"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
