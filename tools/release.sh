#!/bin/sh
# Makes the release into DIR, from the normal build (build/, or $SYSSWAP_BUILD_DIR):
#   SYSSWAP.ZIP               SYSSWAP.COM as a FreeDOS package: APPINFO\SYSSWAP.LSM,
#                             BIN\SYSSWAP.COM, DOC\SYSSWAP\ (the manual, the licence, an example
#                             menu); every text CP437 with CR LF lines
#   sysswap_VERSION_ARCH.deb  the terminal program as a Debian package: what `cmake --install`
#                             puts in place, under /usr
# Needs python3, iconv, gzip and Debian's dpkg-dev (tools/setup.sh --test installs them). The
# Debian package's maintainer address is $SYSSWAP_MAINTAINER_EMAIL, else sysswap@example.org.
# usage: tools/release.sh DIR
set -eu
[ $# -eq 1 ] || { echo "usage: tools/release.sh DIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYSSWAP_BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
mkdir -p "$1"
out=$(cd "$1" && pwd)
umask 022

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target sysswap sysswap_com -j"$(nproc)" >/dev/null
. "$build/release.env"  # version, date
maintainer="the SysSWAP authors <${SYSSWAP_MAINTAINER_EMAIL:-sysswap@example.org}>"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# dos_text SOURCE TARGET: the text as DOS reads it, CP437 with CR LF line ends. In steps, so
# that a character CP437 lacks stops the release (iconv fails) instead of cutting the text.
dos_text() {
  sed "s/@PROJECT_VERSION@/$version/g; s/\r*\$//" "$1" > "$work/text"
  iconv -f UTF-8 -t CP437 "$work/text" > "$work/text.437"
  sed 's/$/\r/' "$work/text.437" > "$2"
}

# The FreeDOS package, laid out as its package manager installs it below %DOSDIR%.
dos=$work/dos
mkdir -p "$dos/APPINFO" "$dos/BIN" "$dos/DOC/SYSSWAP/EXAMPLE"
cat > "$work/lsm" <<LSM
Begin3
Title:          SysSWAP!
Version:        $version
Entered-date:   $date
Description:    Switches the PC between configurations of AUTOEXEC.BAT and
                CONFIG.SYS from a full-screen menu, with checked copies
Keywords:       boot, menu, configuration, autoexec.bat, config.sys, switch
Author:         the SysSWAP authors
Maintained-by:  the SysSWAP authors
Platforms:      DOS
Copying-policy: MIT
End
LSM
dos_text "$work/lsm" "$dos/APPINFO/SYSSWAP.LSM"
cp "$build/platform/dos/SYSSWAP.COM" "$dos/BIN/SYSSWAP.COM"
dos_text "$root/docs/dos-manual.txt" "$dos/DOC/SYSSWAP/SYSSWAP.TXT"
dos_text "$root/LICENSE" "$dos/DOC/SYSSWAP/LICENSE.TXT"
for file in "$root"/packaging/dos/EXAMPLE/*; do
  dos_text "$file" "$dos/DOC/SYSSWAP/EXAMPLE/$(basename "$file")"
done
# Deflated, the files only (old unzip programs make the folders from the names), each dated the
# day of the version.
python3 - "$dos" "$out/SYSSWAP.ZIP" "$date" <<'PY'
import os, sys, zipfile
tree, target, day = sys.argv[1], sys.argv[2], [int(n) for n in sys.argv[3].split("-")]
names = sorted(os.path.relpath(os.path.join(d, f), tree).replace(os.sep, "/")
               for d, _, files in os.walk(tree) for f in files)
with zipfile.ZipFile(target + ".new", "w") as archive:
    for name in names:
        entry = zipfile.ZipInfo(name, date_time=(*day, 0, 0, 0))
        entry.create_system = 0  # MS-DOS: no Unix modes
        entry.compress_type = zipfile.ZIP_DEFLATED
        with open(os.path.join(tree, name), "rb") as f:
            archive.writestr(entry, f.read())
os.replace(target + ".new", target)
PY

# The Debian package: the install rules' files under /usr, and what Debian asks of a package.
deb=$work/deb
DESTDIR=$deb cmake --install "$build" --prefix /usr --strip >/dev/null
doc=$deb/usr/share/doc/sysswap
gzip -9n "$deb/usr/share/man/man1/sysswap.1"
{
  printf 'sysswap (%s) unstable; urgency=medium\n\n' "$version"
  printf '  * Release %s.\n\n' "$version"
  printf ' -- %s  %s\n' "$maintainer" "$(date -u -R -d "$date")"
} | gzip -9n > "$doc/changelog.gz"
{
  printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n'
  printf 'Upstream-Name: SysSWAP\n\nFiles: *\nCopyright: 2026 the SysSWAP authors\n'
  printf 'License: Expat\n'
  sed -n '/^Permission/,$p' "$root/LICENSE" | sed 's/^$/./; s/^/ /'
} > "$doc/copyright"
rm "$doc/LICENSE"  # the copyright file says it, as Debian wants
arch=$(dpkg --print-architecture)
mkdir -p "$work/shlibs/debian" "$deb/DEBIAN"
printf 'Source: sysswap\n\nPackage: sysswap\nArchitecture: any\n' > "$work/shlibs/debian/control"
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$deb/usr/bin/sysswap" | sed 's/^shlibs:Depends=//')
cat > "$deb/DEBIAN/control" <<CONTROL
Package: sysswap
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk "$deb/usr" | cut -f1)
Depends: $depends
Section: utils
Priority: optional
Description: boot-configuration switcher for DOS PCs, in a terminal
 SysSWAP! switches a DOS PC between configurations of its start-up files:
 the chosen NAME.BAT and NAME.SYS become AUTOEXEC.BAT and CONFIG.SYS, after
 a backup of the files in force, with every copy checked byte for byte.
 .
 This is the program in a Linux terminal, on DOS drives that are host
 directories; a demo drive comes with it. The DOS program itself is
 released as a FreeDOS package.
CONTROL
(cd "$deb" && find usr -type f | sort | xargs md5sum) > "$deb/DEBIAN/md5sums"
dpkg-deb --build --root-owner-group "$deb" "$out/sysswap_${version}_$arch.deb" >/dev/null
echo "$out/SYSSWAP.ZIP"
echo "$out/sysswap_${version}_$arch.deb"
