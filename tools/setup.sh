#!/bin/sh
# Installs on a Debian machine what SysSWAP needs.
#   tools/setup.sh          building sysswap and running the terminal demo (tools/demo.sh)
#   tools/setup.sh --test   that, and what the tests need (tools/test.sh): GoogleTest, the DOS
#                           build, tmux, DOSBox and Xvfb, clang for the fuzz targets, dialog for
#                           the benchmark, groff and lintian for the release's man page and package,
#                           gdb to read the FreeDOS PC at a reset
set -e
demo_packages="build-essential cmake g++ libncurses-dev"
test_packages="libgtest-dev googletest libc6-dev-i386 clang libclang-rt-dev python3 tmux dialog
  dosbox xvfb xdotool qemu-system-x86 mtools groff-base lintian gdb"
case "$*" in
  "") packages=$demo_packages ;;
  --test) packages="$demo_packages $test_packages" ;;
  *) echo "usage: tools/setup.sh [--test]" >&2; exit 2 ;;
esac
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
