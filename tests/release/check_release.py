#!/usr/bin/env python3
"""Checks the release that tools/release.sh made, one case per run:

    check_release.py zip RELEASE_DIR --root SOURCE_DIR --com SYSSWAP.COM --version V --date D
    check_release.py deb RELEASE_DIR --version V
    check_release.py man MAN_PAGE --sysswap PROGRAM

zip: the FreeDOS package's names, text forms and LSM fields; deb: the Debian package's files,
its sysswap --version and lintian; man: the man page through groff's warnings, and against
--help. Exit status 0 passed, 1 failed, 77 skipped (a tool missing; with CI set in the
environment that is a failure instead).
"""
import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

SKIP = 77

# Every file of SYSSWAP.ZIP, and for a text the file of the source tree it is made from.
ZIP_FILES = {
    "APPINFO/SYSSWAP.LSM": None,
    "BIN/SYSSWAP.COM": None,
    "DOC/SYSSWAP/SYSSWAP.TXT": "docs/dos-manual.txt",
    "DOC/SYSSWAP/LICENSE.TXT": "LICENSE",
    "DOC/SYSSWAP/EXAMPLE/SYSSWAP.CFG": "packaging/dos/EXAMPLE/SYSSWAP.CFG",
    "DOC/SYSSWAP/EXAMPLE/WORK.BAT": "packaging/dos/EXAMPLE/WORK.BAT",
    "DOC/SYSSWAP/EXAMPLE/WORK.SYS": "packaging/dos/EXAMPLE/WORK.SYS",
    "DOC/SYSSWAP/EXAMPLE/CLEAN.BAT": "packaging/dos/EXAMPLE/CLEAN.BAT",
    "DOC/SYSSWAP/EXAMPLE/CLEAN.SYS": "packaging/dos/EXAMPLE/CLEAN.SYS",
}
LSM_FIELDS = ("Title", "Version", "Entered-date", "Description", "Keywords", "Author",
              "Maintained-by", "Platforms", "Copying-policy")
DOS_NAME = re.compile(r"[A-Z0-9_$~!#%&-]{1,8}(\.[A-Z0-9_$~!#%&-]{1,3})?$")
DOS_COLUMNS = 80


class Failed(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failed(message)


def dos_text_faults(name, data):
    """What keeps `data` from being a DOS text: CR LF lines, no line over 80 columns, no
    control characters but the tab."""
    faults = []
    if not data.endswith(b"\r\n"):
        faults.append("%s does not end with CR LF" % name)
    lines = data.split(b"\r\n")
    for number, line in enumerate(lines[:-1], 1):
        if b"\r" in line or b"\n" in line:
            faults.append("%s line %d has a bare CR or LF" % (name, number))
        if len(line.expandtabs(8)) > DOS_COLUMNS:
            faults.append("%s line %d has %d columns" % (name, number, len(line.expandtabs(8))))
        if any(b < 32 and b != 9 for b in line.replace(b"\r", b"").replace(b"\n", b"")):
            faults.append("%s line %d has a control character" % (name, number))
    return faults


def as_dos_text(source, version):
    """A source text (UTF-8) as the release must give it: CP437, CR LF, the version filled in."""
    with open(source, encoding="utf-8", newline="") as f:
        text = f.read().replace("@PROJECT_VERSION@", version)
    lines = text.replace("\r\n", "\n").split("\n")
    if lines[-1] == "":
        lines.pop()
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def lsm_fields(data):
    """The fields of an LSM text in order, a continued line joined to its field."""
    lines = data.decode("cp437").split("\r\n")[:-1]
    expect(lines[0] == "Begin3" and lines[-1] == "End",
           "the LSM is not Begin3 ... End: %r ... %r" % (lines[0], lines[-1]))
    fields = []
    for line in lines[1:-1]:
        match = re.match(r"([A-Za-z-]+):\s*(.*)$", line)
        if match:
            fields.append([match.group(1), match.group(2).strip()])
        else:
            expect(fields and line.startswith(" "), "LSM line %r is no field" % line)
            fields[-1][1] += " " + line.strip()
    return fields


def case_zip(args):
    path = os.path.join(args.release, "SYSSWAP.ZIP")
    with zipfile.ZipFile(path) as archive:
        entries = archive.infolist()
        names = [e.filename for e in entries]
        expect(sorted(names) == sorted(ZIP_FILES),
               "SYSSWAP.ZIP holds %s, not %s" % (sorted(names), sorted(ZIP_FILES)))
        faults = []
        for entry in entries:
            name = entry.filename
            for part in name.split("/"):
                if not DOS_NAME.match(part):
                    faults.append("%s: %r is not an upper-case 8.3 name" % (name, part))
            if entry.compress_type not in (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED):
                faults.append("%s is neither stored nor deflated" % name)
            data = archive.read(name)
            if name == "BIN/SYSSWAP.COM":
                with open(args.com, "rb") as f:
                    if data != f.read():
                        faults.append("BIN/SYSSWAP.COM is not the build's SYSSWAP.COM")
                continue
            faults += dos_text_faults(name, data)
            source = ZIP_FILES[name]
            if source and data != as_dos_text(os.path.join(args.root, source), args.version):
                faults.append("%s is not %s in CP437 with CR LF lines" % (name, source))
        expect(not faults, "\n".join(faults))
        fields = lsm_fields(archive.read("APPINFO/SYSSWAP.LSM"))
        manual = archive.read("DOC/SYSSWAP/SYSSWAP.TXT").decode("cp437")
    expect(tuple(f[0] for f in fields) == LSM_FIELDS,
           "the LSM's fields are %s, not %s" % ([f[0] for f in fields], list(LSM_FIELDS)))
    values = dict(fields)
    expect(all(values.values()), "an LSM field is empty: %s" % values)
    for field, wanted in (("Version", args.version), ("Entered-date", args.date),
                          ("Platforms", "DOS"), ("Copying-policy", "MIT")):
        expect(values[field] == wanted, "LSM %s is %r, not %r" % (field, values[field], wanted))
    expect(("SysSWAP! %s for DOS" % args.version) in manual.splitlines()[0],
           "the manual's first line does not name version %s" % args.version)


def needs(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        if os.environ.get("CI"):
            raise Failed("CI is set and this machine lacks %s" % ", ".join(missing))
        print("skipped: this machine lacks %s (tools/setup.sh --test installs it)"
              % ", ".join(missing))
        sys.exit(SKIP)


def case_deb(args):
    needs("dpkg-deb", "lintian")
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                          check=True).stdout.strip()
    package = os.path.join(args.release, "sysswap_%s_%s.deb" % (args.version, arch))
    expect(os.path.isfile(package), "no %s" % package)
    for field, wanted in (("Package", "sysswap"), ("Version", args.version),
                          ("Architecture", arch)):
        value = subprocess.run(["dpkg-deb", "-f", package, field], capture_output=True,
                               text=True, check=True).stdout.strip()
        expect(value == wanted, "the package's %s is %r, not %r" % (field, value, wanted))
    with tempfile.TemporaryDirectory() as root:
        subprocess.run(["dpkg-deb", "-x", package, root], check=True)
        doc = "usr/share/doc/sysswap/"
        for name in ("usr/bin/sysswap", "usr/share/man/man1/sysswap.1.gz", doc + "copyright",
                     doc + "changelog.gz", doc + "README.md", doc + "docs/terminal.md",
                     doc + "demo/drive/BOOT/SYSSWAP.CFG", doc + "demo/drive/AUTOEXEC.BAT"):
            expect(os.path.isfile(os.path.join(root, name)), "the package has no /%s" % name)
        with gzip.open(os.path.join(root, "usr/share/man/man1/sysswap.1.gz"), "rt") as f:
            expect('"sysswap %s"' % args.version in f.read(),
                   "the man page does not name version %s" % args.version)
        done = subprocess.run([os.path.join(root, "usr/bin/sysswap"), "--version"],
                              capture_output=True, text=True, timeout=10)
        expect(done.returncode == 0 and done.stdout.startswith("sysswap %s " % args.version),
               "the package's sysswap --version: status %d, %r"
               % (done.returncode, done.stdout + done.stderr))
    lint = subprocess.run(["lintian", "--fail-on", "error,warning", package], capture_output=True,
                          text=True)
    expect(lint.returncode == 0, "lintian reports errors or warnings:\n%s%s" % (lint.stdout, lint.stderr))


def roff_text(source):
    """The words of roff source: requests and comments out, font changes and escapes plain."""
    lines = [l for l in source.splitlines() if not l.startswith('.\\"')]
    text = "\n".join(re.sub(r"^\.[A-Z]+ ?", "", l) for l in lines)
    text = re.sub(r"\\f[BIRP]", "", text)
    for escape, plain in (("\\-", "-"), ("\\e", "\\"), ("\\(aq", "'"), ('"', "")):
        text = text.replace(escape, plain)
    return text


def man_section(source, name):
    match = re.search(r"^\.SH %s\n(.*?)(?=^\.SH |\Z)" % name, source, re.M | re.S)
    expect(match, "the man page has no %s section" % name)
    return roff_text(match.group(1))


OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z-]*(?:=N)?|-[a-zA-Z](?![\w-])|/[A-Z?](?::N)?(?!\w))")
VARIABLE = re.compile(r"\b[A-Z][A-Z0-9_]{2,}\b")


def case_man(args):
    needs("groff")
    with open(args.man, encoding="utf-8") as f:
        source = f.read()
    sections = [s.strip('"') for s in re.findall(r"^\.SH (.+)$", source, re.M)]
    wanted = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES",
              "EXIT STATUS", "EXAMPLES", "SEE ALSO"]
    expect([s for s in sections if s in wanted] == wanted,
           "the man page's sections are %s, wanted %s in this order" % (sections, wanted))
    lint = subprocess.run(["groff", "-man", "-ww", "-z", args.man], capture_output=True,
                          text=True)
    expect(lint.returncode == 0 and not lint.stderr,
           "groff -man -ww -z: status %d\n%s" % (lint.returncode, lint.stderr))

    done = subprocess.run([args.sysswap, "--help"], capture_output=True, text=True, timeout=10,
                          env={k: v for k, v in os.environ.items() if not k.startswith("SYSSWAP")})
    expect(done.returncode == 0, "--help: status %d" % done.returncode)
    options_part, _, rest = done.stdout.partition("\nEnvironment:\n")
    expect(rest, "--help has no Environment: part:\n%s" % done.stdout)
    environment_part = rest.split("\n\n")[0]
    # The names stand first on their lines, before the column of what they mean.
    variables = set()
    for line in environment_part.splitlines():
        if re.match(r"  \S", line):
            variables |= set(VARIABLE.findall(re.split(r"\s{2,}", line.strip())[0]))
    man_options = set(OPTION.findall(man_section(source, "OPTIONS")))
    man_environment = man_section(source, "ENVIRONMENT")
    missing = ["option %s" % o for o in sorted(set(OPTION.findall(options_part)) - man_options)]
    missing += ["variable %s" % v for v in sorted(variables)
                if not re.search(r"\b%s\b" % v, man_environment)]
    expect(options_part.count("--help") and variables, "nothing read from --help")
    expect(not missing, "--help tells what the man page does not: %s" % ", ".join(missing))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("case", choices=("zip", "deb", "man"))
    parser.add_argument("path", help="the release directory, or the man page")
    parser.add_argument("--root", help="the source tree")
    parser.add_argument("--com", help="the build's SYSSWAP.COM")
    parser.add_argument("--version")
    parser.add_argument("--date")
    parser.add_argument("--sysswap", help="the build's sysswap")
    args = parser.parse_args()
    args.release = args.man = args.path
    try:
        {"zip": case_zip, "deb": case_deb, "man": case_man}[args.case](args)
    except Failed as failure:
        print("FAIL: %s" % failure)
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
