#!/usr/bin/env python3
"""Installs SYSSWAP.ZIP on the FreeDOS PC as FreeDOS's package manager lays a package out below
%DOSDIR% (A:\\FDOS on the test floppy), with the package's example menu copied into the home
directory C:\\BOOT; then, with BIN on the PATH, types the manual, runs SYSSWAP /? and the menu,
and leaves it with Escape. The screens are compared with the headless runner's, as in every
FreeDOS scenario.

usage: freedos_package.py --zip SYSSWAP.ZIP --headless PROGRAM --version V [--work DIR] [--keep]

Exit status: 0 passed, 1 failed, 77 skipped (no FreeDOS image, QEMU or mtools; with CI set in
the environment that is a failure instead).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import traceback
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "freedos"))
import run_scenarios  # noqa: E402
from freedos_harness import options, runner  # noqa: E402
from scenario_harness import scenario  # noqa: E402

NAME = "release_package"
DOSDIR = "FDOS"  # the FreeDOS directory of the test floppy
EXAMPLE = "DOC/SYSSWAP/EXAMPLE/"
SETTINGS = ("C", "C:\\BOOT\\", "Cold Boot", "N", "N", "Stacker Not Present Or Not Found")

SCENARIO = r"""[scenario]
description = SYSSWAP.ZIP installed below A:\FDOS: the manual typed, SYSSWAP /? and the example's menu run from BIN
fixture = %(name)s
sysswap = C:\BOOT
end = exit 0
script =
    screen
    key ESC

[freedos]
before =
    line PATH A:\FDOS\BIN
    line TYPE A:\FDOS\DOC\SYSSWAP\SYSSWAP.TXT
    expect text %(manual_end)s
    expect prompt A:\>
    line SYSSWAP /?
    expect text %(usage_first)s
    expect text %(usage_last)s
    expect prompt A:\>
start = SYSSWAP
prompt = A:\>

[files]
C:\BOOT\SYSSWAP.DAT = unchanged
C:\BOOT\SYSSWAP.CFG = unchanged
"""


def lay_out(zip_path, fixture):
    """The package's files below A:\\FDOS, its example and a settings file in C:\\BOOT."""
    dosdir = os.path.join(fixture, "A", DOSDIR)
    home = os.path.join(fixture, "C", "BOOT")
    os.makedirs(home)
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(dosdir)
        for name in archive.namelist():
            if name.startswith(EXAMPLE):
                with open(os.path.join(home, name[len(EXAMPLE):]), "wb") as f:
                    f.write(archive.read(name))
        manual = archive.read("DOC/SYSSWAP/SYSSWAP.TXT").decode("cp437").split("\r\n")
    with open(os.path.join(home, "SYSSWAP.DAT"), "wb") as f:
        f.write("".join(line + "\r\n" for line in SETTINGS).encode("cp437"))
    return [line for line in manual if line.strip()][-1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zip", required=True)
    parser.add_argument("--headless", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--work", help="directory for the run (default: a temporary one)")
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()

    image = run_scenarios.image_path()
    missing = run_scenarios.missing_needs(image)
    if missing:
        if os.environ.get("CI"):
            print("FAIL: CI is set and this machine lacks %s" % "; ".join(missing))
            return 1
        print("skipped: this machine lacks %s" % "; ".join(missing))
        return run_scenarios.SKIP

    usage = subprocess.run([args.headless, "--options", "/?"], capture_output=True, text=True,
                           check=True).stdout.splitlines()
    if args.version not in usage[0]:
        print("FAIL: the usage's first line does not name version %s: %r" % (args.version, usage[0]))
        return 1
    work = args.work or tempfile.mkdtemp(prefix="sysswap-release-")
    workdir = os.path.join(work, NAME)
    shutil.rmtree(workdir, ignore_errors=True)
    fixtures = os.path.join(workdir, "fixtures")
    manual_end = lay_out(args.zip, os.path.join(fixtures, NAME))
    path = os.path.join(workdir, NAME + ".ini")
    with open(path, "w") as f:
        f.write(SCENARIO % {"name": NAME, "manual_end": manual_end.strip(),
                            "usage_first": usage[0], "usage_last": usage[-1].strip()})
    description = NAME
    try:
        loaded = scenario.load(path, fixtures, script_required=False)
        description = loaded.description
        tools = runner.Tools(image, None, None, os.path.abspath(args.headless))
        failures = runner.run_scenario(loaded, options.load(loaded), tools, workdir).failures
    except Exception:  # a harness fault is a failed run too, with its traceback
        failures = [traceback.format_exc()]
    failed = scenario.report(NAME, description, failures, workdir, args.keep)
    if not args.work and not failed:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
