#!/usr/bin/env python3
"""Runs FreeDOS scenarios: each boots a FreeDOS PC in QEMU from a disk made for it, drives
SYSSWAP.COM there and sysswap-headless with one script, and compares their screens, their
ends and the files the disks hold afterwards.

The FreeDOS boot floppy is $SYSSWAP_FREEDOS_IMAGE, or else ../shared/freedos/freedos.img from
the project's root (or from the root of the local repository this one was cloned from, as a
clean clone made elsewhere on the same machine is). Exit status: 0 all passed, 1 something failed, 77 skipped (no image, no
QEMU or no mtools, or every scenario named lacks a file it takes from beside the image, or gdb;
with CI set in the environment that is a failure instead).
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from freedos_harness import options, qemu, runner  # noqa: E402
from scenario_harness import scenario  # noqa: E402

SKIP = 77
IMAGE_FROM_ROOT = os.path.join("..", "shared", "freedos", "freedos.img")
TOOLS = (qemu.QEMU, "mcopy", "mformat", "mdir", "mmd")


def default_image():
    roots = [os.path.join(HERE, "..", "..")]
    origin = subprocess.run(["git", "-C", HERE, "config", "--get", "remote.origin.url"],
                            capture_output=True, text=True).stdout.strip()
    if origin.startswith("file://"):
        origin = origin[len("file://"):]
    if origin and os.path.isdir(origin):
        roots.append(origin)
    for root in roots:
        if os.path.isfile(os.path.join(root, IMAGE_FROM_ROOT)):
            return os.path.join(root, IMAGE_FROM_ROOT)
    return os.path.join(roots[0], IMAGE_FROM_ROOT)


def image_path(given=None):
    return os.path.abspath(given or os.environ.get("SYSSWAP_FREEDOS_IMAGE") or default_image())


def missing_needs(image):
    """What this machine lacks for the suite, as words for a person."""
    missing = ["%s (not installed)" % tool for tool in TOOLS if shutil.which(tool) is None]
    if not os.path.isfile(image):
        missing.append("the FreeDOS image %s (set SYSSWAP_FREEDOS_IMAGE)" % image)
    return missing


def load(name):
    """A scenario by its name in scenarios/, or by the path of its file."""
    path = name if name.endswith(".ini") else os.path.join(HERE, "scenarios", name + ".ini")
    loaded = scenario.load(path, os.path.join(HERE, "fixtures"), script_required=False)
    return loaded, options.load(loaded)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sysswap-com", required=True, help="the SYSSWAP.COM image")
    parser.add_argument("--stacker-com", required=True, help="the stand-in STACKER.COM image")
    parser.add_argument("--headless", required=True, help="the sysswap-headless program")
    parser.add_argument("--launch-com", required=True, help="the LAUNCH.COM image")
    parser.add_argument("--image", help="the FreeDOS boot floppy (default: see above)")
    parser.add_argument("--work", help="directory for the runs (default: a temporary one)")
    parser.add_argument("--keep", action="store_true", help="keep the run directories")
    parser.add_argument("names", nargs="*",
                        help="scenarios to run, by name or by file (default: all of scenarios/)")
    args = parser.parse_args()

    image = image_path(args.image)
    missing = missing_needs(image)
    if missing:
        if os.environ.get("CI"):
            print("FAIL: CI is set and this machine lacks %s" % "; ".join(missing))
            return 1
        print("skipped: this machine lacks %s" % "; ".join(missing))
        return SKIP
    for path in (args.sysswap_com, args.stacker_com, args.headless, args.launch_com):
        if not os.path.isfile(path):
            print("missing %s: build the project first" % path)
            return 1
    tools = runner.Tools(image, os.path.abspath(args.sysswap_com),
                         os.path.abspath(args.stacker_com), os.path.abspath(args.headless),
                         os.path.abspath(args.launch_com))

    names = args.names or sorted(os.path.splitext(os.path.basename(p))[0]
                                 for p in glob.glob(os.path.join(HERE, "scenarios", "*.ini")))
    work = args.work or tempfile.mkdtemp(prefix="sysswap-freedos-")
    os.makedirs(work, exist_ok=True)
    failed = skipped = 0
    for name in names:
        workdir = os.path.join(work, os.path.splitext(os.path.basename(name))[0])
        shutil.rmtree(workdir, ignore_errors=True)
        os.makedirs(workdir)
        started = time.monotonic()
        description = name
        try:
            loaded, freedos = load(name)
            description = loaded.description
            outcome = runner.run_scenario(loaded, freedos, tools, workdir)
            failures = outcome.failures
        except runner.Skipped as lack:
            if not os.environ.get("CI"):
                print("skipped %s: %s" % (name, lack))
                skipped += 1
                shutil.rmtree(workdir, ignore_errors=True)
                continue
            failures = ["CI is set and %s" % lack]
        except Exception:  # a harness fault is a failed run too, with its traceback
            failures = [traceback.format_exc()]
        took = "%.1f s" % (time.monotonic() - started)
        failed += scenario.report(name, description, failures, workdir, args.keep, took)
    if not args.work and not args.keep and not failed:
        shutil.rmtree(work, ignore_errors=True)
    if failed:
        return 1
    return SKIP if skipped == len(names) else 0


if __name__ == "__main__":
    sys.exit(main())
